#pragma once

// Ogg Vorbis decoded on demand: streamed from the file through the engine's file layer (so
// sounds are found under virtual names and inside packs), or from a compressed copy of the
// file held in memory. The builder decides which kind a sound gets.

#include "core/sound/TSoundDataSource.h"

#include <cstdint>
#include <memory>

namespace TS50
{

// A compressed file held in memory, read by the decoder through the memory callbacks.
struct TOggMemoryFile
{
    std::vector<uint8_t> data;
    size_t position = 0;
};

class TOggDataSource : public TSoundDataSource
{
public:
    TOggDataSource();
    ~TOggDataSource() override;

    // Opens path, or path + ".ogg" when path does not open. False when neither opens
    // (silently), when the file is no usable Ogg Vorbis stream ("OGG file could not be
    // opened"), and when it holds more than two channels or is a chain whose links differ in
    // channels or rate (a log line naming the file and the format).
    virtual bool Open(TString path, bool streaming);

    int Read(void* buffer, unsigned bytePosition, unsigned count) override;
    uint64_t GetSize() override { return mSize; }
    int GetSampleRate() override { return mSampleRate; }
    int GetChannels() override { return mChannels; }
    float GetLength() override { return mLength; }

    // How many failed decoder results in a row end a read: a damaged page is skipped, a
    // decoder that keeps failing does not hold the sound thread for ever.
    static constexpr int kMaxDecoderErrors = 32;

private:
    struct TDecoder;

    int mSampleRate = 0;
    int mChannels = 0;
    float mLength = 0.0f;
    uint64_t mSize = 0;
    std::unique_ptr<TDecoder> mDecoder;
    unsigned mCurrentPosition = 0;
    // False after a failed seek: the next read seeks again, wherever it asks.
    bool mPositionKnown = false;
};

class TOggDataSourceBuilder : public TSoundDataSourceBuilder
{
public:
    // Sounds that are not streamed and are shorter than this are decoded once into memory.
    static constexpr float kDecodeWholeBelowSeconds = 2.0f;

    std::shared_ptr<TSoundDataSource> Create(TString path, bool streaming) override;
    // The one process-wide builder.
    static TOggDataSourceBuilder* Instance();
};

} // namespace TS50
