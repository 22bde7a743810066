#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TS50
{

// The byte source or sink an image codec reads from or writes to. The codecs never see where
// the bytes live (an asset file, a pack entry, memory), only these operations. The seek
// origins are the engine's own file origins: 0 from the current position, 1 from the start,
// 2 from the end.
class TImageStream
{
public:
    virtual ~TImageStream() = default;

    // Number of bytes transferred; fewer than asked means the end of the data or a failure.
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* data, int count) = 0;
    virtual void Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
    virtual int GetSize() = 0;
};

// An image stream over bytes in memory: reads come from a fixed buffer, writes append to (or
// overwrite) an owned byte vector. A write limit makes writes short once it is reached, so
// tests can show that a full disk is reported as a failure.
class TMemoryImageStream : public TImageStream
{
public:
    // Reading from bytes the caller keeps alive.
    TMemoryImageStream(const void* data, size_t size);
    // Writing (and reading back) an owned buffer.
    TMemoryImageStream();

    int Read(void* buffer, int count) override;
    int Write(const void* data, int count) override;
    void Seek(int offset, int origin) override;
    int Tell() override;
    int GetSize() override;

    void SetWriteLimit(size_t limit) { mWriteLimit = limit; }
    const std::vector<uint8_t>& Bytes() const { return mOwned; }

private:
    const uint8_t* Data() const { return mExternal ? mExternal : mOwned.data(); }

    const uint8_t* mExternal = nullptr;
    size_t mSize = 0;
    size_t mPos = 0;
    size_t mWriteLimit = SIZE_MAX;
    std::vector<uint8_t> mOwned;
};

} // namespace TS50
