/*
 * Wraps a C stdio stream as file data. The mode picks the fopen mode string, and sizes and
 * positions come back as ints clamped to INT_MAX. Unget depends on mLastByte, which each Read
 * records, because ungetc needs the caller to supply the byte it pushes back.
 */
#include "core/files/TDiskFileData.h"

#include <climits>
#include <unistd.h>

namespace TS50
{

TDiskFileData::~TDiskFileData()
{
    Close();
}

bool TDiskFileData::Open(TString path, int mode)
{
    Close();
    if (path.IsEmpty())
        return false;
    // Any mode other than write, append or update opens for reading; update ("rb+") needs the file
    // to exist already.
    const char* how = "rb";
    if (mode == kFileWrite)
        how = "wb";
    else if (mode == kFileAppend)
        how = "ab";
    else if (mode == kFileUpdate)
        how = "rb+";
    mStream = std::fopen(path.CStr(), how);
    return mStream != nullptr;
}

void TDiskFileData::Close()
{
    if (mStream)
        std::fclose(mStream);
    mStream = nullptr;
    mLastByte = -1;
}

void TDiskFileData::Unget()
{
    // Steps back one byte only. mLastByte is cleared, so a second Unget does nothing until another
    // Read.
    if (mStream && mLastByte >= 0)
        std::ungetc(mLastByte, mStream);
    mLastByte = -1;
}

void TDiskFileData::Seek(int offset, int origin)
{
    if (!mStream)
        return;
    const int whence = origin == kSeekStart ? SEEK_SET : origin == kSeekEnd ? SEEK_END : SEEK_CUR;
    std::fseek(mStream, offset, whence);
}

int TDiskFileData::GetSize()
{
    if (!mStream)
        return 0;
    const long here = std::ftell(mStream);
    // Measures by seeking to the end, then returns to the saved position, so the caller's place in
    // the file is kept.
    std::fseek(mStream, 0, SEEK_END);
    const long size = std::ftell(mStream);
    std::fseek(mStream, here, SEEK_SET);
    if (size < 0)
        return 0;
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

int TDiskFileData::Tell()
{
    if (!mStream)
        return 0;
    const long here = std::ftell(mStream);
    // A failed ftell and a position beyond INT_MAX both report 0.
    return here < 0 || here > INT_MAX ? 0 : static_cast<int>(here);
}

int TDiskFileData::Read(void* buffer, int count)
{
    if (!mStream || count <= 0)
        return 0;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), mStream);
    if (got > 0)
        mLastByte = static_cast<unsigned char*>(buffer)[got - 1];
    return static_cast<int>(got);
}

int TDiskFileData::Write(const void* data, int count)
{
    if (!mStream || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(count), mStream));
}

bool TDiskFileData::Flush()
{
    return mStream && std::fflush(mStream) == 0;
}

bool TDiskFileData::Sync()
{
    // Flush fails when there is no stream, so fileno never sees a null one. fsync then asks the
    // system to write the data through to the device.
    return Flush() && fsync(fileno(mStream)) == 0;
}

bool TDiskFileData::IsEof()
{
    return !mStream || std::feof(mStream) != 0;
}

} // namespace TS50
