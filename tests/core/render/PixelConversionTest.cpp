// Conversions between 32-bit pixels and every texture format a device may offer.
#include "core/render/PixelConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace TS50
{
namespace
{

// A level of a format in plain memory, rows padded as a device would pad them.
struct Level
{
    GfxSurfaceDesc desc;
    std::vector<uint8_t> bytes;
    GfxLockedRect locked;

    // Pitch is the row's pixel bytes plus 12 bytes of padding, and a format whose masks report 0
    // bits is given 4 bytes per pixel. For example, R5G6B5 at width 3 gives 3*2+12 = 18 bytes a
    // row. Every byte starts as 0xCD, so padding and bytes a conversion never wrote stay
    // recognisable. locked.bits points into this object's own vector, so a copy of a Level would
    // still point at the original's bytes.
    Level(GfxFormat format, uint32_t width, uint32_t height)
    {
        desc.format = format;
        desc.width = width;
        desc.height = height;
        const int32_t bits = GetFormatMasks(format).bits;
        locked.pitch = int32_t(width * uint32_t(bits ? bits / 8 : 4)) + 12;
        bytes.assign(size_t(locked.pitch) * height, 0xCD);
        locked.bits = bytes.data();
    }
};

// The number of set bits in a channel mask is that channel's width, for example 5 for the red of
// R5G6B5.
uint32_t Bits(uint32_t mask)
{
    return uint32_t(__builtin_popcount(mask));
}

// The byte a channel of width bits keeps of an 8-bit value, read back at the top.
uint32_t Kept(uint32_t byte, uint32_t bits)
{
    // Below 8 bits, only the top bits of the byte survive and the low bits come back as zero. For
    // example, 0xBA in a 5-bit channel gives 0xFF<<3 = 0x7F8, and 0x7F8 & 0xBA = 0xB8. A 0-bit
    // channel masks with 0xFF00 and so reads back 0. Channels of 10 bits keep the byte whole.
    return bits >= 8 ? byte : byte & (0xFFu << (8 - bits)) & 0xFF;
}

// Every format is written from a 3x2 image the same size as its level, so no edge repetition takes
// part. Reading back must give each channel cut to its mask width, and alpha 0xFF where the format
// has no alpha mask. For example, 0x7F80C0E0 in A4R4G4B4 gives 0x70 for alpha and 0x80, 0xC0, 0xE0
// for the colours, while a 2-bit alpha keeps 0x7F only as 0x40.
TEST(PixelConversion, EveryFormatRoundTripsWithinItsPrecision)
{
    const GfxFormat formats[] = {GfxFormat::R8G8B8,   GfxFormat::A8R8G8B8, GfxFormat::X8R8G8B8,
                                 GfxFormat::R5G6B5,   GfxFormat::X1R5G5B5, GfxFormat::A1R5G5B5,
                                 GfxFormat::A4R4G4B4, GfxFormat::X4R4G4B4, GfxFormat::A2B10G10R10,
                                 GfxFormat::A8B8G8R8, kFormatX8B8G8R8,     GfxFormat::A2R10G10B10};
    const std::vector<uint32_t> pixels = {0xFF123456, 0x80FEDCBA, 0x00FFFFFF,
                                          0xC0000000, 0x7F80C0E0, 0xFF000000};
    for (GfxFormat format : formats)
    {
        const TFormatMasks m = GetFormatMasks(format);
        Level level(format, 3, 2);
        // The fifth argument is true here, so the image's alpha is kept on the way in and reported
        // on the way out.
        ASSERT_TRUE(ConvertPixels(level.locked, level.desc, 3, 2, true, pixels.data()))
            << GfxFormatName(format);
        std::vector<uint32_t> back(6);
        ASSERT_TRUE(ExtractSurface(level.desc, 3, 2, true, back.data(), level.locked));
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const uint32_t p = pixels[i];
            const uint32_t a = m.alpha ? Kept(p >> 24, Bits(m.alpha)) : 0xFF;
            const uint32_t expected = a << 24 | Kept((p >> 16) & 0xFF, Bits(m.red)) << 16 |
                                      Kept((p >> 8) & 0xFF, Bits(m.green)) << 8 |
                                      Kept(p & 0xFF, Bits(m.blue));
            EXPECT_EQ(back[i], expected) << GfxFormatName(format) << " pixel " << i;
        }
    }
}

// Red 0 packs to 0. Green 0x80 keeps its top 6 bits, 0x20, which shifts by 5 to 0x400. Blue 0xFF
// keeps 5 bits, 0x1F. Together they make 0x041F, stored low byte first.
TEST(PixelConversion, SixteenBitPackingAndUnpacking)
{
    Level level(GfxFormat::R5G6B5, 1, 1);
    const uint32_t pixel = 0xFF0080FF; // blue 0xFF, green 0x80, red 0
    ASSERT_TRUE(ConvertPixels(level.locked, level.desc, 1, 1, false, &pixel));
    EXPECT_EQ(level.bytes[0] | level.bytes[1] << 8, 0x041F);
    uint32_t back = 0;
    ASSERT_TRUE(ExtractSurface(level.desc, 1, 1, false, &back, level.locked));
    // With no alpha channel, alpha reads 0xFF. Blue 0xFF comes back as 0xF8 because its low three
    // bits were dropped.
    EXPECT_EQ(back, 0xFF0080F8u);
}

// With the flag false, alpha is written as fully opaque, so the pixel's 0x10 is ignored. The
// second byte's high nibble is alpha in this little-endian A4R4G4B4 word.
TEST(PixelConversion, OpaqueUnlessTheImageHasAlpha)
{
    Level level(GfxFormat::A4R4G4B4, 1, 1);
    const uint32_t pixel = 0x10203040;
    ASSERT_TRUE(ConvertPixels(level.locked, level.desc, 1, 1, false, &pixel));
    EXPECT_EQ(level.bytes[1] >> 4, 0xF);
    uint32_t back = 0;
    // This time alpha 0x1 is stored, yet reading back with the flag false still reports 0xFF.
    ASSERT_TRUE(ConvertPixels(level.locked, level.desc, 1, 1, true, &pixel));
    ASSERT_TRUE(ExtractSurface(level.desc, 1, 1, false, &back, level.locked));
    EXPECT_EQ(back >> 24, 0xFFu);
}

// A 3x2 image in a 4x3 level: the last column repeats into column 3, and the last row repeats into
// row 2.
TEST(PixelConversion, EdgesRepeatIntoThePadding)
{
    Level level(GfxFormat::A8R8G8B8, 4, 3);
    const uint32_t pixels[] = {1, 2, 3, 4, 5, 6}; // 3 x 2
    ASSERT_TRUE(ConvertPixels(level.locked, level.desc, 3, 2, true, pixels));
    std::vector<uint32_t> back(12);
    ASSERT_TRUE(ExtractSurface(level.desc, 4, 3, true, back.data(), level.locked));
    // Row 0 is 1,2,3 and then 3 again, row 1 is 4,5,6,6, and row 2 copies row 1.
    EXPECT_EQ(back, (std::vector<uint32_t>{1, 2, 3, 3, 4, 5, 6, 6, 4, 5, 6, 6}));
}

// These formats have no masks. Both directions must fail, and the 0xCD fill must be left
// untouched.
TEST(PixelConversion, FormatsWithoutMasksAreRefused)
{
    for (GfxFormat format : {GfxFormat::A8R3G3B2, GfxFormat::R3G3B2, GfxFormat::A16B16G16R16})
    {
        Level level(format, 2, 2);
        const std::vector<uint8_t> before = level.bytes;
        const uint32_t pixels[4] = {};
        EXPECT_FALSE(ConvertPixels(level.locked, level.desc, 2, 2, true, pixels))
            << GfxFormatName(format);
        EXPECT_EQ(level.bytes, before);
        uint32_t back[4];
        EXPECT_FALSE(ExtractSurface(level.desc, 2, 2, true, back, level.locked));
    }
}

} // namespace
} // namespace TS50
