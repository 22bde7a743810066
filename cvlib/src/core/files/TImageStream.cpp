/*
 * Memory-backed image stream: reads come from the caller's bytes when given, otherwise from the
 * owned vector that writes fill, with one position shared by reads, writes and seeks.
 */
#include "core/files/TImageStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace TS50
{

TMemoryImageStream::TMemoryImageStream(const void* data, size_t size)
    : mExternal(static_cast<const uint8_t*>(data)), mSize(size)
{
}

TMemoryImageStream::TMemoryImageStream() = default;

int TMemoryImageStream::Read(void* buffer, int count)
{
    if (count <= 0 || mPos >= mSize)
        return 0;
    size_t n = std::min(static_cast<size_t>(count), mSize - mPos);
    std::memcpy(buffer, Data() + mPos, n);
    mPos += n;
    return static_cast<int>(n);
}

int TMemoryImageStream::Write(const void* data, int count)
{
    // A stream over outside bytes is read-only.
    if (mExternal || count <= 0 || mPos >= mWriteLimit)
        return 0;
    // Writes are cut at the write limit: with limit 10 at position 8, a 5-byte write stores 2
    // bytes and returns 2.
    size_t n = std::min(static_cast<size_t>(count), mWriteLimit - mPos);
    if (mPos + n > mOwned.size())
        mOwned.resize(mPos + n);
    std::memcpy(mOwned.data() + mPos, data, n);
    mPos += n;
    mSize = mOwned.size();
    return static_cast<int>(n);
}

void TMemoryImageStream::Seek(int offset, int origin)
{
    long long base = origin == 1   ? 0
                     : origin == 2 ? static_cast<long long>(mSize)
                                   : static_cast<long long>(mPos);
    long long target = base + offset;
    // The position is clamped to the data, so Seek(-5, 1) lands on 0 and no seek goes past the
    // end.
    mPos = static_cast<size_t>(std::clamp<long long>(target, 0, static_cast<long long>(mSize)));
}

int TMemoryImageStream::Tell()
{
    // Capped at INT_MAX because the interface reports positions as int.
    return static_cast<int>(std::min<size_t>(mPos, INT_MAX));
}

int TMemoryImageStream::GetSize()
{
    return static_cast<int>(std::min<size_t>(mSize, INT_MAX));
}

} // namespace TS50
