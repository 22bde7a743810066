#include "core/sound/TSoundDataSource.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

namespace
{

// Decoding step: large enough to be quick, small enough that a lying header costs nothing.
constexpr unsigned kDecodeChunk = 256 * 1024;
// No sound held in memory is larger than this (about 6 minutes of 44.1 kHz stereo).
constexpr uint64_t kMaxMemoryBytes = 64ull * 1024 * 1024;

} // namespace

TMemDataSource::TMemDataSource(TSoundDataSource& source)
    : mChannels(source.GetChannels()), mSampleRate(source.GetSampleRate()),
      mLength(source.GetLength())
{
    const uint64_t claimed = std::min(source.GetSize(), kMaxMemoryBytes);
    mData.reserve(std::min<uint64_t>(claimed, kDecodeChunk));
    while (mData.size() < claimed)
    {
        const unsigned want =
            static_cast<unsigned>(std::min<uint64_t>(kDecodeChunk, claimed - mData.size()));
        const size_t at = mData.size();
        mData.resize(at + want);
        const int got = source.Read(mData.data() + at, static_cast<unsigned>(at), want);
        mData.resize(at + static_cast<size_t>(std::max(got, 0)));
        if (got < static_cast<int>(want))
            break;
    }
    mData.shrink_to_fit();
}

int TMemDataSource::Read(void* buffer, unsigned bytePosition, unsigned count)
{
    if (bytePosition >= mData.size())
        return 0;
    count = static_cast<unsigned>(std::min<uint64_t>(count, mData.size() - bytePosition));
    std::memcpy(buffer, mData.data() + bytePosition, count);
    return static_cast<int>(count);
}

} // namespace TS50
