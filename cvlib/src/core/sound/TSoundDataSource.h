#pragma once

// Decoded PCM that a voice reads at any byte position: 16-bit signed little-endian samples,
// channels interleaved. One source is shared by every voice of a sound; each voice passes its
// own position with every read.

#include "core/platform/TString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class TSoundDataSource
{
public:
    TSoundDataSource() = default;
    virtual ~TSoundDataSource() = default;
    TSoundDataSource(const TSoundDataSource&) = delete;
    TSoundDataSource& operator=(const TSoundDataSource&) = delete;

    // Copies up to count bytes from bytePosition; fewer only at the end of the data.
    virtual int Read(void* buffer, unsigned bytePosition, unsigned count) = 0;
    // Total PCM bytes (sample frames x channels x 2).
    virtual uint64_t GetSize() = 0;
    virtual int GetSampleRate() = 0;
    virtual int GetChannels() = 0;
    // Seconds.
    virtual float GetLength() = 0;
};

// Makes the source of one file kind; one process-wide builder per extension.
class TSoundDataSourceBuilder
{
public:
    // Empty on failure.
    virtual std::shared_ptr<TSoundDataSource> Create(TString path, bool streaming) = 0;
    virtual ~TSoundDataSourceBuilder() = default;
};

// The whole decoded PCM of another source, held in memory: sharing it costs nothing.
class TMemDataSource : public TSoundDataSource
{
public:
    // Decodes the source from position 0. A header may claim any length, so the block grows
    // with what the source really delivers and the size is what arrived.
    explicit TMemDataSource(TSoundDataSource& source);

    int Read(void* buffer, unsigned bytePosition, unsigned count) override;
    uint64_t GetSize() override { return mData.size(); }
    int GetSampleRate() override { return mSampleRate; }
    int GetChannels() override { return mChannels; }
    float GetLength() override { return mLength; }

private:
    std::vector<uint8_t> mData;
    int mChannels = 0;
    int mSampleRate = 0;
    float mLength = 0.0f;
};

} // namespace TS50
