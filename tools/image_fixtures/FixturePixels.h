#pragma once

// The pixel formulas of the generated image fixtures. The generator writes them with the bare
// image libraries; the tests compute the pixels they expect from the same formulas.

#include <cstdint>

namespace imagefixtures
{

struct TRgba
{
    uint8_t r, g, b, a;
};

// palette.png, palette_trns.png: 5 x 3, a four-entry palette.
constexpr int kPaletteW = 5, kPaletteH = 3;
constexpr TRgba kPalette[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {9, 99, 199, 64}};
inline int PaletteIndex(int x, int y)
{
    return (x + 2 * y) % 4;
}

// grey16.png: 7 x 5, 16-bit grey.
constexpr int kGrey16W = 7, kGrey16H = 5;
inline uint16_t Grey16(int x, int y)
{
    return uint16_t(x * 9000 + y * 3001 + 0x80);
}

// rgba.png: 6 x 4 RGBA with a background chunk of (10, 20, 30).
constexpr int kRgbaW = 6, kRgbaH = 4;
inline TRgba Rgba(int x, int y)
{
    return {uint8_t(x * 40), uint8_t(y * 60), 200, uint8_t(x * y * 20)};
}

// onewide.png: 1 x 9 RGB without alpha.
constexpr int kOneWideH = 9;
inline TRgba OneWide(int, int y)
{
    return {uint8_t(y * 25), uint8_t(255 - y * 25), 7, 255};
}

// wide.png: 2049 x 2 RGBA.
constexpr int kWideW = 2049, kWideH = 2;
inline TRgba Wide(int x, int y)
{
    return {uint8_t(x), uint8_t(x >> 8), uint8_t(y * 100), uint8_t(255 - (x & 255))};
}

// photo.jpg (and truncated.jpg, its first 60%): 64 x 48 smooth colours; photo.mask.png: 8-bit
// grey of the same size.
constexpr int kPhotoW = 64, kPhotoH = 48;
inline TRgba Photo(int x, int y)
{
    return {uint8_t(x * 4), uint8_t(y * 5), uint8_t(128 + (x - y) / 2), 255};
}
inline uint8_t PhotoMask(int x, int y)
{
    return uint8_t(x * 4 + (y & 3));
}

// cmyk.jpg and ycck.jpg (with the Adobe marker, samples inverted as Adobe's programs store
// them) and cmyk_plain.jpg (no marker, ink amounts): the photo picture as CMYK, with all the
// grey in black ink. Stored sample order C, M, Y, K.
inline void PhotoCmyk(int x, int y, bool inverted, uint8_t out[4])
{
    const TRgba p = Photo(x, y);
    const int top = p.r > p.g ? (p.r > p.b ? p.r : p.b) : (p.g > p.b ? p.g : p.b);
    const int channel[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i)
        out[i] = uint8_t(top ? (channel[i] * 255 + top / 2) / top : 255);
    out[3] = uint8_t(top);
    if (!inverted)
        for (int i = 0; i < 4; ++i)
            out[i] = uint8_t(255 - out[i]);
}

// The JPEG-2000 fixtures (lossless): 40 x 32.
constexpr int kJ2kW = 40, kJ2kH = 32;
inline TRgba J2k(int x, int y)
{
    return {uint8_t(x * 6), uint8_t(y * 8), uint8_t(x + y), uint8_t(255 - x * 3)};
}
// grey12.jp2: one 12-bit grey component.
inline uint16_t Grey12(int x, int y)
{
    return uint16_t(x * 100 + y * 3);
}

// huge.png and huge.jpg claim 100,000 x 100,000 and 60,000 x 60,000 pixels.
constexpr unsigned kHugePng = 100000, kHugeJpeg = 60000;

} // namespace imagefixtures
