#pragma once

// Conversions between the engine's 32-bit pixels (0xAARRGGBB; bytes B, G, R, A in memory) and
// the 15-, 16-, 24- and 32-bit formats a device texture may have. Pure functions over a locked
// level: callers hold whatever lock the level needs.

#include "os/gfx/GfxDrawTypes.h"
#include "os/gfx/GfxTypes.h"

#include <cstdint>

namespace TS50
{

// The device layer has no name for this opaque format; its number is the one drivers report.
inline constexpr GfxFormat kFormatX8B8G8R8 = GfxFormat(33);

struct TFormatMasks
{
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;
    // Bits per pixel; 0 for a format without masks.
    int32_t bits = 0;
};

TFormatMasks GetFormatMasks(GfxFormat format);

// Writes width x height pixels into a level of level.format at the locked pitch. Where the
// level is wider or taller than the image, one more column and one more row repeat the image's
// last ones, so filtering at the edge never pulls in undefined padding. Without hasAlpha the
// pixels are stored opaque. False (nothing written) for a format it cannot write.
bool ConvertPixels(const GfxLockedRect& locked, const GfxSurfaceDesc& level, int32_t width,
                   int32_t height, bool hasAlpha, const uint32_t* pixels);

// Reads width x height pixels of a level back into 32-bit pixels, rows width apart; without
// hasAlpha (or for a format without alpha) the alpha byte is 255. False for a format it
// cannot read (an unknown one is logged).
bool ExtractSurface(const GfxSurfaceDesc& level, int32_t width, int32_t height, bool hasAlpha,
                    uint32_t* destination, const GfxLockedRect& locked);

} // namespace TS50
