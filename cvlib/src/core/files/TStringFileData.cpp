/*
 * Keeps the bytes of the "buffer:" file in one array-new block that Write grows by copying. mBytes
 * always points at that same block, and Close frees it and leaves the file empty and at its end.
 */
#include "core/files/TStringFileData.h"

#include <climits>
#include <cstring>

namespace TS50
{

TStringFileData::~TStringFileData()
{
    Close();
}

bool TStringFileData::Open(TString, int mode)
{
    Close();
    mMode = mode;
    mEof = false;
    return true;
}

void TStringFileData::Close()
{
    delete[] mBuffer;
    mBuffer = nullptr;
    mBytes = nullptr;
    mCapacity = 0;
    mSize = 0;
    mPosition = 0;
    mEof = true;
}

int TStringFileData::Write(const void* data, int count)
{
    if (count <= 0)
        return 0;
    const size_t length = static_cast<size_t>(count);
    // The size must stay within what the int-based file operations can report.
    if (mPosition + length > static_cast<size_t>(INT_MAX))
        return 0;
    if (mPosition + length > mCapacity)
    {
        // Capacity doubles, or, if that is still short, becomes twice the old capacity plus twice
        // the write: from empty, a 10-byte write gives 20 bytes.
        size_t capacity = mCapacity * 2;
        if (capacity < mPosition + length)
            capacity = mCapacity * 2 + length * 2;
        char* grown = new char[capacity];
        if (mSize > 0)
            std::memcpy(grown, mBuffer, mSize);
        delete[] mBuffer;
        mBuffer = grown;
        mBytes = grown;
        mCapacity = capacity;
    }
    // A write overwrites from the current position, and the size grows only when the write ends
    // past it.
    std::memcpy(mBuffer + mPosition, data, length);
    mPosition += length;
    if (mPosition > mSize)
        mSize = mPosition;
    return count;
}

} // namespace TS50
