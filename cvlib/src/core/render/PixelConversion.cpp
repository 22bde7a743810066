/*
 * Moves pixels between the engine's 32-bit ARGB values and a locked device level. GetFormatMasks
 * turns a format into per-channel bit masks. TChannel derives each channel's shift and width from
 * its mask. ConvertPixels and ExtractSurface use these to pack or unpack each pixel, reading and
 * writing the level byte by byte at its pitch. Both clip to the smaller of image and level.
 */
#include "core/render/PixelConversion.h"

#include "core/platform/Log.h"
#include "core/platform/TString.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace TS50
{

namespace
{

// One channel of a format: where its mask starts and how many bits it has.
struct TChannel
{
    uint32_t mask = 0;
    int32_t shift = 0;
    int32_t width = 0;

    // The shift is the mask's lowest set bit and the width its count of set bits, so the channel
    // is taken as one contiguous run of bits. A zero mask gives shift 0 and width 0.
    explicit TChannel(uint32_t m)
        : mask(m), shift(m ? std::countr_zero(m) : 0), width(std::popcount(m))
    {
    }

    // A channel byte scaled to the channel's width, in place.
    uint32_t Pack(uint32_t byte) const
    {
        if (!mask)
            return 0;
        // Narrow channels keep the byte's top bits, and wide ones pad below. For the 6-bit green
        // mask 0x7E0, 0xFF becomes 63 shifted by 5, which is 0x7E0; for a 10-bit channel, 0xFF
        // becomes 0x3FC.
        const uint32_t value = width <= 8 ? byte >> (8 - width) : byte << (width - 8);
        return (value << shift) & mask;
    }

    // The channel as a byte: its top bit lands on bit 7.
    uint32_t Unpack(uint32_t pixel) const
    {
        const uint32_t value = (pixel & mask) >> shift;
        // The freed low bits stay zero, so a full 5-bit channel (31) reads back as 248, not 255.
        return width >= 8 ? value >> (width - 8) : value << (8 - width);
    }
};

struct TChannels
{
    TChannel red, green, blue, alpha;
    explicit TChannels(const TFormatMasks& m)
        : red(m.red), green(m.green), blue(m.blue), alpha(m.alpha)
    {
    }
};

bool IsWritableBitCount(int32_t bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

uint32_t PackPixel(const TChannels& c, uint32_t argb, bool hasAlpha)
{
    uint32_t out = c.red.Pack((argb >> 16) & 0xFF) | c.green.Pack((argb >> 8) & 0xFF) |
                   c.blue.Pack(argb & 0xFF);
    // Without alpha, every alpha bit is set, which is fully opaque. Formats without an alpha mask
    // get nothing.
    out |= hasAlpha ? c.alpha.Pack(argb >> 24) : c.alpha.mask;
    return out;
}

void StorePixel(uint8_t* at, int32_t bytes, uint32_t value)
{
    // Little-endian stores of the low bytes: the layout of 16-, 24- and 32-bit levels.
    for (int32_t i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t LoadPixel(const uint8_t* at, int32_t bytes)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i)
        value |= uint32_t(at[i]) << (8 * i);
    return value;
}

} // namespace

TFormatMasks GetFormatMasks(GfxFormat format)
{
    // Checked ahead of the switch because this format has no named enumerator to put in a case.
    if (format == kFormatX8B8G8R8)
        return {0xFF, 0xFF00, 0xFF0000, 0, 32};
    switch (format)
    {
    case GfxFormat::R8G8B8:
        return {0xFF0000, 0xFF00, 0xFF, 0, 24};
    case GfxFormat::A8R8G8B8:
        return {0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32};
    case GfxFormat::X8R8G8B8:
        return {0xFF0000, 0xFF00, 0xFF, 0, 32};
    case GfxFormat::R5G6B5:
        return {0xF800, 0x7E0, 0x1F, 0, 16};
    case GfxFormat::X1R5G5B5:
        return {0x7C00, 0x3E0, 0x1F, 0, 16};
    case GfxFormat::A1R5G5B5:
        return {0x7C00, 0x3E0, 0x1F, 0x8000, 16};
    case GfxFormat::A4R4G4B4:
        return {0xF00, 0xF0, 0xF, 0xF000, 16};
    case GfxFormat::X4R4G4B4:
        return {0xF00, 0xF0, 0xF, 0, 16};
    case GfxFormat::A2B10G10R10:
        return {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 32};
    case GfxFormat::A8B8G8R8:
        return {0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32};
    case GfxFormat::A2R10G10B10:
        return {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 32};
    default:
        return {};
    }
}

bool ConvertPixels(const GfxLockedRect& locked, const GfxSurfaceDesc& level, int32_t width,
                   int32_t height, bool hasAlpha, const uint32_t* pixels)
{
    const TFormatMasks masks = GetFormatMasks(level.format);
    if (!IsWritableBitCount(masks.bits) || !locked.bits || width <= 0 || height <= 0)
        return false;
    // 15-bit formats still take two bytes per pixel.
    const int32_t bytes = masks.bits == 15 ? 2 : masks.bits / 8;
    const TChannels channels(masks);
    const int32_t levelWidth = int32_t(level.width);
    const int32_t levelHeight = int32_t(level.height);
    const int32_t rows = std::min(height, levelHeight);
    const int32_t columns = std::min(width, levelWidth);
    // Formats laid out as the source pixels themselves: no conversion per channel.
    const bool sameLayout = masks.bits == 32 && masks.red == 0xFF0000 && masks.green == 0xFF00 &&
                            masks.blue == 0xFF && (masks.alpha == 0 || masks.alpha == 0xFF000000u);
    // The replicated edge column, when the level has room for it.
    const int32_t written = columns < levelWidth ? columns + 1 : columns;

    auto* base = static_cast<uint8_t*>(locked.bits);
    for (int32_t y = 0; y < rows; ++y)
    {
        uint8_t* row = base + ptrdiff_t(y) * locked.pitch;
        // Source rows are width pixels apart, even when columns was clipped to a narrower level.
        const uint32_t* source = pixels + ptrdiff_t(y) * width;
        if (sameLayout && hasAlpha)
        {
            // Copied whole, alpha byte included, since the source and level byte layouts already
            // match.
            std::memcpy(row, source, size_t(columns) * 4);
        }
        else if (sameLayout)
        {
            // The common opaque case, one pass without per-channel work.
            uint32_t* out = reinterpret_cast<uint32_t*>(row);
            for (int32_t x = 0; x < columns; ++x)
                out[x] = (source[x] & 0x00FFFFFFu) | masks.alpha;
        }
        else
        {
            for (int32_t x = 0; x < columns; ++x)
                StorePixel(row + x * bytes, bytes, PackPixel(channels, source[x], hasAlpha));
        }
        if (written > columns)
            std::memcpy(row + columns * bytes, row + (columns - 1) * bytes, size_t(bytes));
    }
    if (rows < levelHeight)
    {
        // The row just below the image becomes a copy of its last row, including the repeated edge
        // column.
        uint8_t* last = base + ptrdiff_t(rows - 1) * locked.pitch;
        std::memcpy(last + locked.pitch, last, size_t(written) * size_t(bytes));
    }
    return true;
}

bool ExtractSurface(const GfxSurfaceDesc& level, int32_t width, int32_t height, bool hasAlpha,
                    uint32_t* destination, const GfxLockedRect& locked)
{
    const TFormatMasks masks = GetFormatMasks(level.format);
    if (masks.bits == 0)
    {
        DebugLog(TString::Format("ExtractSurface Encountered unknown format: %d",
                                 int32_t(level.format)));
        return false;
    }
    // A null locked.bits is refused here too.
    if (masks.bits < 15 || masks.bits > 32 || !locked.bits)
        return false;
    const int32_t bytes = masks.bits == 15 ? 2 : masks.bits / 8;
    const TChannels channels(masks);
    const bool readAlpha = hasAlpha && masks.alpha != 0;
    const int32_t rows = std::min(height, int32_t(level.height));
    const int32_t columns = std::min(width, int32_t(level.width));
    const auto* base = static_cast<const uint8_t*>(locked.bits);
    for (int32_t y = 0; y < rows; ++y)
    {
        const uint8_t* row = base + ptrdiff_t(y) * locked.pitch;
        // Destination rows are width apart; columns past the level's width are left untouched.
        uint32_t* out = destination + ptrdiff_t(y) * width;
        for (int32_t x = 0; x < columns; ++x)
        {
            const uint32_t v = LoadPixel(row + x * bytes, bytes);
            const uint32_t a = readAlpha ? channels.alpha.Unpack(v) : 0xFF;
            // Example: the R5G6B5 value 0xF800 unpacks to red 248, green 0 and blue 0. With no
            // alpha mask, alpha is 255, giving 0xFFF80000.
            out[x] = a << 24 | channels.red.Unpack(v) << 16 | channels.green.Unpack(v) << 8 |
                     channels.blue.Unpack(v);
        }
    }
    return true;
}

} // namespace TS50
