#pragma once

// What the movie fixtures show, shared by their writer and the tests that check the decoded
// pictures. Every frame is split into four quadrants of solid colour; frame k shows palette
// colours k, k+1, k+2, k+3 (modulo the palette) at top-left, top-right, bottom-left and
// bottom-right, so a picture drawn upside down, mirrored, shifted or out of order shows.
//   colours.ogv        64x48 picture (no padding), 25 fps, 4:2:0, kColourFrames frames
//   colours444.ogv     the same in 4:4:4;  colours422.ogv in 4:2:2
//   offset.ogv         40x30 picture at (8, 10) in a 48x48 frame, 30 fps, 4:2:0
//   truncated.ogv      colours.ogv cut in the middle of its frame pages
//   headers-cut.ogv    colours.ogv cut inside its header packets
//   garbage.ogv        text that is no Ogg stream at all
//   busy.ogv           kBusyFrames frames of kBusyWidth x kBusyHeight at 30 fps, 4:2:0: noise
//                      in every sample at the best quality, so each frame is larger than a
//                      read chunk, under a band of kBusyBits black or white cells that spell
//                      the frame's number
//   count24.ogv, count25.ogv, count30.ogv
//                      kCountSeconds of kCountWidth x kCountHeight at 24, 25 and 30 fps, 4:2:0:
//                      only the band of cells that spell the frame's number

#include <cstddef>
#include <cstdint>

namespace moviefixtures
{

constexpr uint32_t kPalette[] = {
    0xffff0000, // red
    0xff00ff00, // green
    0xff0000ff, // blue
    0xffffffff, // white
    0xff000000, // black
    0xffffff00, // yellow
};
constexpr int kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);
constexpr int kColourFrames = 8;

// The colour of picture pixel (x, y) in frame k of a width x height clip.
inline uint32_t FixtureColour(int frame, int x, int y, int width, int height)
{
    const int quadrant = (x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0);
    return kPalette[(frame + quadrant) % kPaletteSize];
}

constexpr int kBusyFrames = 24;
constexpr int kBusyFps = 30;
constexpr int kBusyWidth = 480;
constexpr int kBusyHeight = 360;
constexpr int kBusyBits = 8;
constexpr int kBusyBandHeight = 48;

constexpr int kCountSeconds = 3;
constexpr int kCountWidth = 128;
constexpr int kCountHeight = 16;

// The colour of column x in the band that spells a frame's number across a picture `width`
// wide: cell b (of width / kBusyBits pixels) is white when bit b of the number is set.
inline uint32_t BandColour(int frame, int x, int width)
{
    const int bit = x / (width / kBusyBits);
    return (frame >> bit) & 1 ? 0xffffffff : 0xff000000;
}

// The frame number the band spells on one row of a converted picture `width` wide.
inline int BandFrameNumber(const uint32_t* row, int width)
{
    int frame = 0;
    for (int bit = 0; bit < kBusyBits; ++bit)
    {
        const uint32_t pixel = row[bit * (width / kBusyBits) + width / kBusyBits / 2];
        if (((pixel >> 8) & 0xff) >= 128) // green
            frame |= 1 << bit;
    }
    return frame;
}

// Whether picture pixel (x, y) of frame k of busy.ogv lies in its band, and then its colour.
inline bool BusyBandColour(int frame, int x, int y, uint32_t* colour)
{
    if (y >= kBusyBandHeight)
        return false;
    *colour = BandColour(frame, x, kBusyWidth);
    return true;
}

// The frame number a converted picture of busy.ogv spells; pitch in pixels.
inline int BusyFrameNumber(const uint32_t* pixels, int pitch)
{
    return BandFrameNumber(pixels + std::size_t(kBusyBandHeight / 2) * pitch, kBusyWidth);
}

} // namespace moviefixtures
