/*
 * Serves reads and seeks from the bytes in mBytes, with the position clamped to mSize. Read copies
 * out what remains and sets the end flag on a short read; a seek that lands within range clears
 * it.
 */
#include "core/files/TByteViewData.h"

#include <climits>
#include <cstring>

namespace TS50
{

void TByteViewData::Unget()
{
    Seek(-1, kSeekCurrent);
}

void TByteViewData::Seek(int offset, int origin)
{
    // A negative offset becomes a huge unsigned step that wraps the addition. From position 5,
    // offset -2 gives 3; from 0, any step back overflows past mSize and is clamped to the end.
    const size_t step = static_cast<size_t>(static_cast<ptrdiff_t>(offset));
    if (origin == kSeekCurrent)
        mPosition += step;
    else if (origin == kSeekStart)
        mPosition = step;
    else if (origin == kSeekEnd)
        mPosition = mSize + step;
    if (mPosition > mSize)
        mPosition = mSize;
    else
        mEof = false;
}

int TByteViewData::GetSize()
{
    return mSize > INT_MAX ? INT_MAX : static_cast<int>(mSize);
}

int TByteViewData::Tell()
{
    return mPosition > INT_MAX ? INT_MAX : static_cast<int>(mPosition);
}

int TByteViewData::Read(void* buffer, int count)
{
    if (count <= 0 || !mBytes)
        return 0;
    size_t wanted = static_cast<size_t>(count);
    // Example: with size 10 and position 8, a count of 5 reads 2 bytes, sets end of file and
    // leaves the position at 10.
    if (mPosition + wanted > mSize)
    {
        wanted = mSize - mPosition;
        mEof = true;
    }
    std::memcpy(buffer, mBytes + mPosition, wanted);
    mPosition += wanted;
    return static_cast<int>(wanted);
}

} // namespace TS50
