/*
 * Opens a file by name and passes every operation to one file-data object, chosen by what the name
 * resolves to: the "buffer:" name, a pack entry, a memory file or a disk file. TFile owns that
 * object through mData, and with nothing open every call returns a neutral value (0, -1 for Tell,
 * true for end of file). The free functions give the same calls for a heap TFile and accept null;
 * FileClose deletes what FileOpen made.
 */
#include "core/files/TFile.h"

#include "core/files/FileSystem.h"
#include "core/files/TDiskFileData.h"
#include "core/files/TFlatFileMap.h"
#include "core/files/TMemoryFile.h"
#include "core/files/TStringFileData.h"
#include "core/platform/Log.h"

#include <cstring>

namespace TS50
{

bool TFile::Open(TString name, int mode)
{
    // Closing first means a failed open leaves the file closed, not still holding the previous
    // file.
    Close();
    // The in-memory buffer needs no lookup and its Open result is ignored, so this name always
    // opens.
    if (name == "buffer:")
    {
        mData = std::make_unique<TStringFileData>();
        mData->Open(TString(), mode);
        return true;
    }
    // Any mode beyond read counts as writing and must pass IsWritableName before the name is
    // resolved.
    if (mode > kFileRead && !IsWritableName(name))
    {
        DebugLog(
            TString::Format("Refused to write %s: the name leaves its data folder", name.CStr()));
        return false;
    }
    const TString location = ResolveFilePath(name, mode < kFileWrite);
    if (location.IsEmpty())
        return false;

    std::unique_ptr<TFileData> data;
    // The first character of the resolved location picks the data: "@" marks a pack entry, the
    // form MountPack writes into the index, and "&" marks a memory file. Anything else is a disk
    // path.
    if (location.CStr()[0] == '@')
        data = std::make_unique<TFlatFileMap>();
    else if (location.CStr()[0] == '&')
        data = std::make_unique<TMemoryFile>();
    else
    {
        if (mode > kFileRead)
            CreateFoldersForWrite(location);
        data = std::make_unique<TDiskFileData>();
    }
    if (!data->Open(location, mode))
        return false;
    mData = std::move(data);
    return true;
}

void TFile::Close()
{
    mData.reset();
}

int TFile::Read(void* buffer, int count)
{
    return mData ? mData->Read(buffer, count) : 0;
}

int TFile::Write(const void* data, int count)
{
    return mData ? mData->Write(data, count) : 0;
}

void TFile::Seek(int offset, int origin)
{
    if (mData)
        mData->Seek(offset, origin);
}

int TFile::Tell()
{
    return mData ? mData->Tell() : -1;
}

int TFile::GetSize()
{
    return mData ? mData->GetSize() : 0;
}

bool TFile::IsEof()
{
    return mData ? mData->IsEof() : true;
}

void TFile::Unget()
{
    if (mData)
        mData->Unget();
}

const char* TFile::GetBuffer()
{
    return mData ? mData->GetBuffer() : nullptr;
}

bool TFile::Flush()
{
    return mData && mData->Flush();
}

bool TFile::Sync()
{
    return mData && mData->Sync();
}

TFile* FileOpen(TString name, int mode)
{
    TFile* file = new TFile;
    if (!file->Open(name, mode))
    {
        delete file;
        return nullptr;
    }
    return file;
}

TFile* FileOpen(const char* name, int mode)
{
    return FileOpen(TString(name ? name : ""), mode);
}

void FileClose(TFile* file)
{
    delete file;
}

bool FileReadWhole(TString name, std::string* out)
{
    TFile file;
    if (!file.Open(name, kFileRead))
        return false;
    const int size = file.GetSize();
    // Files above kMaxWholeFileBytes are refused before out is resized. GetSize itself never
    // reports more than INT_MAX.
    if (size < 0 || size > kMaxWholeFileBytes)
        return false;
    out->resize(static_cast<size_t>(size));
    // True only when every byte arrived; out has already been resized either way.
    return file.Read(out->data(), size) == size;
}

int FileRead(TFile* file, void* buffer, int count)
{
    return file ? file->Read(buffer, count) : 0;
}

int FileWrite(TFile* file, const void* data, int count)
{
    return file ? file->Write(data, count) : 0;
}

void FileSeek(TFile* file, int offset, int origin)
{
    if (file)
        file->Seek(offset, origin);
}

int FileTell(TFile* file)
{
    return file ? file->Tell() : -1;
}

bool FileEof(TFile* file)
{
    return file ? file->IsEof() : true;
}

void FileUngetC(TFile* file)
{
    if (file)
        file->Unget();
}

int FileGetC(TFile* file)
{
    unsigned char byte = 0;
    // -1, like stdio's EOF, stands for end of file, a failed read or a null file.
    if (FileRead(file, &byte, 1) != 1)
        return -1;
    return byte;
}

bool FileError(TFile* file)
{
    // True for a null file or for one with nothing open.
    return !file || !file->IsOpen();
}

} // namespace TS50
