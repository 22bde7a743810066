#pragma once

// Encodes Ogg Theora clips for the fixtures of the movie tests and for the demo content's
// movies. Frames come in as pictures (RGB or full-resolution Y, U, V planes); the writer places
// each picture in the encoded frame (a multiple of 16 on both sides) at the picture offset,
// subsamples the chroma to the clip's pixel format and returns the finished file's bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cvtools
{

// BT.601 video range, the inverse of the player's conversion.
struct YuvColour
{
    uint8_t y = 16;
    uint8_t u = 128;
    uint8_t v = 128;
};
YuvColour RgbToYuv(uint8_t r, uint8_t g, uint8_t b);
// From a packed 0xAARRGGBB pixel; alpha is ignored.
YuvColour RgbToYuv(uint32_t argb);

// The chroma layouts of the format: the values are the stream's own pixel-format numbers.
enum class TheoraChroma
{
    k420 = 0,
    k422 = 2,
    k444 = 3,
};

struct TheoraClipFormat
{
    int pictureWidth = 0; // 1..4096
    int pictureHeight = 0;
    // Top-left corner of the picture inside the encoded frame; even, so chroma stays aligned.
    int pictureX = 0;
    int pictureY = 0;
    int fpsNumerator = 25;
    int fpsDenominator = 1;
    int quality = 63; // 0..63
    TheoraChroma chroma = TheoraChroma::k420;
    uint32_t serialNumber = 1; // fixed, so the same frames always give the same bytes
};

class TheoraWriter
{
public:
    TheoraWriter();
    ~TheoraWriter();
    TheoraWriter(const TheoraWriter&) = delete;
    TheoraWriter& operator=(const TheoraWriter&) = delete;

    // Starts a clip and writes its three header packets. False (with Error() set) when the
    // format is out of range or the encoder refuses it.
    bool Begin(const TheoraClipFormat& format);

    // One picture of pictureWidth x pictureHeight packed 0xAARRGGBB pixels, rows top to bottom,
    // pitch in pixels.
    bool AddFrameRgb(const uint32_t* pixels, int pitchPixels);
    // One picture given as three full-resolution planes of the picture size sharing one stride;
    // chroma is averaged down to the clip's layout.
    bool AddFrameYuv(const uint8_t* y, const uint8_t* u, const uint8_t* v, int stride);

    // Ends the stream (the last frame carries the end-of-stream mark) and hands over the
    // file's bytes; empty after an error or when no frame was added.
    std::vector<unsigned char> Finish();

    const std::string& Error() const { return mError; }

private:
    struct TEncoder;

    bool Fail(const std::string& error);
    bool Submit(bool last);
    void TakePages(bool flush);

    std::unique_ptr<TEncoder> mEncoder;
    std::string mError;
};

// Writes bytes to a file; false when the file cannot be written whole.
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace cvtools
