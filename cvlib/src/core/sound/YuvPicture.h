#pragma once

// Decoded movie pictures and their conversion to the device's 32-bit colour. The conversion is
// the movie player's hot path: it runs over every pixel of every frame, straight into a locked
// texture.

#include "core/platform/TColor.h"

#include <cstdint>

namespace TS50
{

// One decoded frame: three planes covering the whole encoded frame. A stride may be negative
// (rows stored bottom-up); each plane pointer is at the top row. The end of a movie is marked
// by `ended` with a Y stride of 0, and can come before any picture was decoded.
struct TYuvPicture
{
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yWidth = 0;
    int yHeight = 0;
    int yStride = 0;
    int uvWidth = 0;
    int uvHeight = 0;
    int uvStride = 0;
    bool ended = false;
};

// Chroma layouts, by the stream's pixel-format number.
enum TChromaFormat : int
{
    kChroma420 = 0,
    kChroma422 = 2,
    kChroma444 = 3,
};

// The visible part of the encoded frame.
struct TPictureRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

constexpr uint8_t ClampByte(int value)
{
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint8_t>(value);
}

// BT.601 video range in integer arithmetic; alpha is 255.
constexpr TColor32 YuvToRgb(int y, int u, int v)
{
    const int c = y - 16;
    const int d = u - 128;
    const int e = v - 128;
    TColor32 colour;
    colour.SetRGBA(ClampByte((298 * c + 409 * e + 128) >> 8),
                   ClampByte((298 * c - 100 * d - 208 * e + 128) >> 8),
                   ClampByte((298 * c + 516 * d + 128) >> 8), 255);
    return colour;
}

// Converts the picture rectangle of a frame into rows of packed colours (pitch in pixels),
// pixel (0, 0) of the output being the rectangle's top-left corner. The rectangle is cut to the
// planes, so a frame smaller than the stream announced cannot be read past its end.
void ConvertYuvPicture(const TYuvPicture& picture, int chromaFormat, const TPictureRect& rect,
                       uint32_t* out, int pitchPixels);

} // namespace TS50
