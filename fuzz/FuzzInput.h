#pragma once
// Helpers of the fuzz targets: the input seen as an engine file, and the input split into the
// several values one call takes.

#include "core/files/TMemoryFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <utility>

namespace fuzz
{

// Registers the input as an in-memory file under a virtual name while the object lives, so a
// target opens it by name and takes the same path as a file from the asset tree.
class TFuzzFile
{
public:
    TFuzzFile(const char* name, const uint8_t* data, size_t size) : mName(name)
    {
        // An empty file still needs an address: null data removes the name.
        static const uint8_t kNothing = 0;
        TS50::RegisterMemoryFile(mName, size ? data : &kNothing, static_cast<int>(size));
    }
    ~TFuzzFile() { TS50::RegisterMemoryFile(mName, nullptr, 0); }
    TFuzzFile(const TFuzzFile&) = delete;
    TFuzzFile& operator=(const TFuzzFile&) = delete;

private:
    TS50::TString mName;
};

// Takes values off the front of the input; once it runs out, every value is empty or 0.
class TFuzzBytes
{
public:
    TFuzzBytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    uint8_t Byte()
    {
        if (mPos == mSize)
            return 0;
        return mData[mPos++];
    }

    // Bytes up to the next NUL (dropped) or the end; a text may hold any other byte.
    std::string Text()
    {
        std::string text;
        while (mPos < mSize && mData[mPos] != 0)
            text += static_cast<char>(mData[mPos++]);
        if (mPos < mSize)
            ++mPos;
        return text;
    }

    // A length byte, then that many bytes (fewer at the end); may hold NUL bytes.
    std::string Chunk()
    {
        size_t length = std::min<size_t>(Byte(), mSize - mPos);
        std::string chunk(reinterpret_cast<const char*>(mData) + mPos, length);
        mPos += length;
        return chunk;
    }

    bool Empty() const { return mPos == mSize; }

    std::string Rest()
    {
        std::string rest(reinterpret_cast<const char*>(mData) + mPos, mSize - mPos);
        mPos = mSize;
        return rest;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Calls `step` with each non-empty line of the text (lines end at '\n').
template <typename TStep> void ForEachLine(const std::string& text, TStep step)
{
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty())
            step(line);
    }
}

// "key=value" as its two parts; a line without '=' is all key.
inline std::pair<std::string, std::string> SplitKeyValue(const std::string& line)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return {line, std::string()};
    return {line.substr(0, equals), line.substr(equals + 1)};
}

// Reads every pixel of a decoded image, so a buffer smaller than the size the decoder reported
// trips AddressSanitizer here rather than in a later draw.
inline void TouchPixels(const uint32_t* pixels, int width, int height)
{
    volatile uint32_t sum = 0;
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        sum = sum + pixels[i];
}

// A scratch folder on disk for targets whose code writes real files; made on first use and
// removed with everything in it when the process ends.
inline const std::string& ScratchFolder()
{
    struct TFolder
    {
        TFolder()
        {
            char pattern[] = "/tmp/cvfuzz.XXXXXX";
            const char* made = mkdtemp(pattern);
            path = made ? made : "";
        }
        ~TFolder()
        {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    };
    static const TFolder folder;
    return folder.path;
}

} // namespace fuzz
