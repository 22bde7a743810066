/*
 * Tests the PNG, JPEG and JPEG 2000 codecs on in-memory streams. Fixture files must decode to
 * pixels computed by the FixturePixels helpers. JPEG output must match a bare run of the JPEG
 * library and, for four-channel files, ImageMagick. Damaged input and bad encode arguments must
 * fail with no pixels. Each Decode helper wraps bytes in a TMemoryImageStream and gathers the
 * outputs in a TDecoded. Pixels are 32-bit words with alpha in the top byte, then red, green,
 * blue. PNG buffers are released with free and the others with delete[].
 */
#include "core/files/TImageStream.h"
#include "core/files/TJpeg2000Codec.h"
#include "core/files/TJpegCodec.h"
#include "core/files/TPngCodec.h"
#include "tools/image_fixtures/BareJpeg.h"
#include "tools/image_fixtures/FixturePixels.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace TS50;
using namespace imagefixtures;

namespace
{

// Reads a whole fixture. A failed open is recorded and yields an empty vector, so the decode that
// follows fails rather than crashing.
std::vector<uint8_t> Fixture(const std::string& name)
{
    std::ifstream in(std::string(CV_IMAGE_FIXTURES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Packs a colour as alpha, red, green, blue from the top byte down: r 1, g 2, b 3, a 255 gives
// 0xFF010203.
uint32_t Bgra(TRgba p)
{
    return (uint32_t(p.a) << 24) | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
}

// Multiplying by 0x010101 copies v into red, green and blue, so Grey(0x80) is 0xFF808080.
uint32_t Grey(unsigned v, unsigned a = 255)
{
    return (a << 24) | v * 0x010101u;
}

struct TDecoded
{
    bool ok = false;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool hasAlpha = false;
    // Starts at a value no case expects, so a decoder that never writes the background fails the
    // check.
    uint32_t background = 0xDEADBEEF;
};

TDecoded DecodePng(const std::vector<uint8_t>& bytes)
{
    TMemoryImageStream in(bytes.data(), bytes.size());
    TDecoded d;
    d.ok = TPngCodec::Decode(in, &d.pixels, &d.width, &d.height, &d.background, &d.hasAlpha);
    return d;
}

TDecoded DecodeJpeg(const std::vector<uint8_t>& bytes)
{
    TMemoryImageStream in(bytes.data(), bytes.size());
    TDecoded d;
    d.ok = TJpegCodec::Decode(in, &d.pixels, &d.width, &d.height);
    return d;
}

TDecoded DecodeJp2(const std::vector<uint8_t>& bytes)
{
    TMemoryImageStream in(bytes.data(), bytes.size());
    TDecoded d;
    d.ok = TJpeg2000Codec::Decode(in, &d.pixels, &d.width, &d.height, &d.hasAlpha);
    return d;
}

// Compares every pixel and reports the first difference only.
void ExpectPixels(const TDecoded& d, int w, int h, const std::function<uint32_t(int, int)>& want,
                  const std::string& name)
{
    ASSERT_TRUE(d.ok) << name;
    ASSERT_EQ(d.width, w) << name;
    ASSERT_EQ(d.height, h) << name;
    // Pixels are read row-major with a stride of w words.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (d.pixels[y * w + x] != want(x, y))
            {
                ADD_FAILURE() << name << " pixel " << x << "," << y << ": got " << std::hex
                              << d.pixels[y * w + x] << " want " << want(x, y);
                return;
            }
}

const uint8_t* AsBytes(const std::vector<uint32_t>& pixels)
{
    return reinterpret_cast<const uint8_t*>(pixels.data());
}

// Each channel is derived from x and y so neighbouring pixels differ. The uint8_t casts wrap, so x
// 40 gives 280 for the first channel, stored as 24.
std::vector<uint32_t> TestPattern(int w, int h)
{
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] =
                Bgra({uint8_t(x * 7), uint8_t(y * 11), uint8_t(x ^ y), uint8_t(x * y)});
    return pixels;
}

} // namespace

TEST(PngCodec, FixturesDecodeToTheirPixels)
{
    struct TCase
    {
        const char* file;
        int w, h;
        bool hasAlpha;
        uint32_t background;
        std::function<uint32_t(int, int)> want;
    };
    // Without alpha the palette's alpha is forced to 255, since the opaque fixture must decode as
    // fully opaque. The _trns fixture keeps the palette's own alpha.
    auto palette = [](bool alpha)
    {
        return [alpha](int x, int y)
        {
            TRgba p = kPalette[PaletteIndex(x, y)];
            if (!alpha)
                p.a = 255;
            return Bgra(p);
        };
    };
    const TCase cases[] = {
        {"palette.png", kPaletteW, kPaletteH, false, 0, palette(false)},
        {"palette_trns.png", kPaletteW, kPaletteH, true, 0, palette(true)},
        {"grey16.png", kGrey16W, kGrey16H, false, 0,
         // Rounded, not cut: 0x01FF is level 2, not 1.
         [](int x, int y) { return Grey((Grey16(x, y) * 255u + 32767u) / 65535u); }},
        {"rgba.png", kRgbaW, kRgbaH, true, 0x000A141E,
         [](int x, int y) { return Bgra(Rgba(x, y)); }},
        {"onewide.png", 1, kOneWideH, false, 0, [](int x, int y) { return Bgra(OneWide(x, y)); }},
        {"wide.png", kWideW, kWideH, true, 0, [](int x, int y) { return Bgra(Wide(x, y)); }},
        {"photo.mask.png", kPhotoW, kPhotoH, false, 0,
         [](int x, int y) { return Grey(PhotoMask(x, y)); }},
    };
    // Pixels from the PNG codec are released with std::free, matching FreePngImage's counterpart
    // use elsewhere.
    for (const TCase& c : cases)
    {
        TDecoded d = DecodePng(Fixture(c.file));
        ExpectPixels(d, c.w, c.h, c.want, c.file);
        EXPECT_EQ(d.hasAlpha, c.hasAlpha) << c.file;
        EXPECT_EQ(d.background, c.background) << c.file;
        std::free(d.pixels);
    }
}

TEST(JpegCodec, DecodesLikeTheBareLibraryWithOpaqueAlpha)
{
    std::vector<uint8_t> bytes = Fixture("photo.jpg");
    TDecoded d = DecodeJpeg(bytes);
    int w = 0, h = 0;
    // The bare decode supplies both the expected size and every expected pixel, so the codec must
    // agree with it exactly.
    std::unique_ptr<uint32_t[]> bare(BareJpegDecodeBgra(bytes, &w, &h));
    ExpectPixels(
        d, w, h, [&](int x, int y) { return bare[size_t(y) * w + x]; }, "photo.jpg");
    ASSERT_EQ(w, kPhotoW);
    // Close to the source picture, and opaque everywhere.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t got = d.pixels[y * w + x];
            TRgba src = Photo(x, y);
            ASSERT_EQ(got >> 24, 255u);
            // Red and blue must lie within 12 levels of the source picture.
            ASSERT_NEAR(int((got >> 16) & 255), src.r, 12) << x << "," << y;
            ASSERT_NEAR(int(got & 255), src.b, 12) << x << "," << y;
        }
    delete[] d.pixels;
}

// Four-channel files are checked against ImageMagick's decoder, which shares nothing with ours
// beyond the JPEG library, and against the source picture within JPEG's loss.
TEST(JpegCodec, CmykAndYcckFilesDecodeLikeAnIndependentDecoder)
{
    Magick::InitializeMagick(nullptr);
    const struct
    {
        const char* file;
        bool magick; // ImageMagick reads every CMYK file as inverted
    } cases[] = {{"cmyk.jpg", true}, {"ycck.jpg", true}, {"cmyk_plain.jpg", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        TDecoded d = DecodeJpeg(Fixture(c.file));
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.width, kPhotoW);
        ASSERT_EQ(d.height, kPhotoH);
        // The reference stays all zero for the case ImageMagick does not read; worst only gathers
        // differences where c.magick holds.
        std::vector<uint8_t> reference(size_t(kPhotoW) * kPhotoH * 4);
        if (c.magick)
        {
            Magick::Image image(std::string(CV_IMAGE_FIXTURES_DIR) + "/" + c.file);
            image.colorSpace(Magick::sRGBColorspace);
            image.write(0, 0, kPhotoW, kPhotoH, "BGRA", Magick::CharPixel, reference.data());
        }
        // Byte offsets 0 to 3 are taken as blue, green, red and alpha, the same BGRA layout asked
        // of ImageMagick.
        const auto* got = reinterpret_cast<const uint8_t*>(d.pixels);
        int worst = 0;
        for (int y = 0; y < kPhotoH; ++y)
            for (int x = 0; x < kPhotoW; ++x)
            {
                const size_t at = (size_t(y) * kPhotoW + x) * 4;
                const TRgba src = Photo(x, y);
                ASSERT_EQ(got[at + 3], 255);
                ASSERT_NEAR(got[at + 2], src.r, 12) << x << "," << y;
                ASSERT_NEAR(got[at + 1], src.g, 12) << x << "," << y;
                ASSERT_NEAR(got[at], src.b, 12) << x << "," << y;
                for (int i = 0; c.magick && i < 3; ++i)
                    worst = std::max(worst, std::abs(got[at + i] - reference[at + i]));
            }
        // The agreement with ImageMagick must be within 2 levels, much tighter than the 12 allowed
        // against the source.
        EXPECT_LE(worst, 2);
        delete[] d.pixels;
    }
}

TEST(JpegCodec, LargeProgressiveFileDecodes)
{
    // Its coefficients alone need more than 16 MiB of decoder memory.
    const int w = 2400, h = 1800;
    std::vector<uint32_t> pattern = TestPattern(w, h);
    // Encoded with four components at quality 75, and the final true asks for a progressive file.
    std::vector<uint8_t> bytes = BareJpegEncode(AsBytes(pattern), w, h, 4, JCS_EXT_BGRX, 75, true);
    TDecoded d = DecodeJpeg(bytes);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    delete[] d.pixels;
}

TEST(JpegCodec, TruncatedFileStillGivesTheWholePicture)
{
    TDecoded d = DecodeJpeg(Fixture("truncated.jpg"));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, kPhotoW);
    EXPECT_EQ(d.height, kPhotoH);
    delete[] d.pixels;
}

TEST(Jpeg2000Codec, FixturesMapTheirComponents)
{
    struct TCase
    {
        const char* file;
        bool hasAlpha;
        std::function<uint32_t(int, int)> want;
    };
    const TCase cases[] = {
        {"grey_alpha.jp2", true, [](int x, int y) { return Grey(J2k(x, y).r, J2k(x, y).a); }},
        {"rgb.jp2", false,
         [](int x, int y)
         {
             TRgba p = J2k(x, y);
             p.a = 255;
             return Bgra(p);
         }},
        {"rgba.jp2", true, [](int x, int y) { return Bgra(J2k(x, y)); }},
        // 12-bit samples are scaled down to 8 bits.
        {"grey12.jp2", false, [](int x, int y) { return Grey(Grey12(x, y) >> 4); }},
    };
    for (const TCase& c : cases)
    {
        TDecoded d = DecodeJp2(Fixture(c.file));
        ExpectPixels(d, kJ2kW, kJ2kH, c.want, c.file);
        EXPECT_EQ(d.hasAlpha, c.hasAlpha) << c.file;
        delete[] d.pixels;
    }
}

TEST(ImageCodecs, DamagedAndHostileFilesFailCleanly)
{
    // keep is clamped to the size, so asking for more than there is leaves the bytes whole.
    auto cut = [](std::vector<uint8_t> bytes, size_t keep)
    {
        bytes.resize(std::min(keep, bytes.size()));
        return bytes;
    };
    // 300 bytes of one repeated value, with no valid header for any format.
    std::vector<uint8_t> garbage(300, 0x5A);
    std::vector<uint8_t> rgba = Fixture("rgba.png");
    std::vector<uint8_t> jp2 = Fixture("rgb.jp2");
    struct TCase
    {
        const char* what;
        std::function<TDecoded()> decode;
    };
    const TCase cases[] = {
        {"png claiming 100000 x 100000", [&] { return DecodePng(Fixture("huge.png")); }},
        {"png cut in the image data", [&] { return DecodePng(cut(rgba, rgba.size() - 20)); }},
        {"png signature only", [&] { return DecodePng(cut(rgba, 8)); }},
        {"png empty", [&] { return DecodePng({}); }},
        {"png garbage", [&] { return DecodePng(garbage); }},
        {"jpeg claiming 60000 x 60000", [&] { return DecodeJpeg(Fixture("huge.jpg")); }},
        {"jpeg empty", [&] { return DecodeJpeg({}); }},
        {"jpeg garbage", [&] { return DecodeJpeg(garbage); }},
        {"jpeg png bytes", [&] { return DecodeJpeg(rgba); }},
        {"jp2 cut in half", [&] { return DecodeJp2(cut(jp2, jp2.size() / 2)); }},
        {"jp2 header only", [&] { return DecodeJp2(cut(jp2, 12)); }},
        {"jp2 garbage", [&] { return DecodeJp2(garbage); }},
    };
    // Every case must fail and leave pixels null, so the caller never receives a partly filled
    // buffer.
    for (const TCase& c : cases)
    {
        TDecoded d = c.decode();
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_EQ(d.pixels, nullptr) << c.what;
    }
}

TEST(PngCodec, SavedPixelsReadBackUnchanged)
{
    // The stride is 11 words for a width of 9, so the encoder must skip 2 words at the end of each
    // row. The pattern is generated 11 wide to match.
    const int w = 9, h = 5, strideWords = 11;
    std::vector<uint32_t> pattern = TestPattern(strideWords, h);
    TMemoryImageStream out;
    ASSERT_TRUE(TPngCodec::Encode(out, pattern.data(), w, h, strideWords * 4));
    TDecoded d = DecodePng(out.Bytes());
    ExpectPixels(
        d, w, h, [&](int x, int y) { return pattern[size_t(y) * strideWords + x]; }, "round trip");
    // The encoder writes an alpha channel, so the round trip reports alpha.
    EXPECT_TRUE(d.hasAlpha);
    std::free(d.pixels);
}

TEST(JpegCodec, SavesAtTheGivenQualityAndReadsBack)
{
    const int w = 40, h = 24;
    std::vector<uint32_t> pattern = TestPattern(w, h);
    TMemoryImageStream out;
    ASSERT_TRUE(TJpegCodec::Encode(out, 0.85f, w, h, w * 4, pattern.data()));
    // Quality 0.85 is library quality 85: the very bytes the bare library writes.
    EXPECT_EQ(out.Bytes(), BareJpegEncode(AsBytes(pattern), w, h, 4, JCS_EXT_BGRX, 85));
    TDecoded d = DecodeJpeg(out.Bytes());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    EXPECT_EQ(d.pixels[0] >> 24, 255u);
    delete[] d.pixels;
}

TEST(ImageCodecs, ShortWritesAndBadArgumentsAreFailures)
{
    std::vector<uint32_t> pattern = TestPattern(64, 64);
    TMemoryImageStream fullPng, fullJpeg;
    ASSERT_TRUE(TPngCodec::Encode(fullPng, pattern.data(), 64, 64, 256));
    ASSERT_TRUE(TJpegCodec::Encode(fullJpeg, 1.0f, 64, 64, 256, pattern.data()));
    // A sink that takes nothing, a few bytes, or all but the last byte.
    for (size_t limit : {size_t(0), size_t(100), size_t(1) << 30})
    {
        TMemoryImageStream png;
        // The limit is capped at one byte under the full size, so even the 1 << 30 case stops
        // short. For a full PNG of N bytes the limit becomes N - 1.
        png.SetWriteLimit(std::min(limit, fullPng.Bytes().size() - 1));
        EXPECT_FALSE(TPngCodec::Encode(png, pattern.data(), 64, 64, 256)) << limit;
        TMemoryImageStream jpeg;
        jpeg.SetWriteLimit(std::min(limit, fullJpeg.Bytes().size() - 1));
        EXPECT_FALSE(TJpegCodec::Encode(jpeg, 1.0f, 64, 64, 256, pattern.data())) << limit;
    }
    TMemoryImageStream out;
    // Zero width and a stride of 100 bytes, below the 64 * 4 = 256 a row needs, are refused.
    EXPECT_FALSE(TPngCodec::Encode(out, pattern.data(), 0, 64, 256));
    EXPECT_FALSE(TPngCodec::Encode(out, pattern.data(), 64, 64, 100));
    // A negative height is refused. A width of 100000 is refused even with a matching stride of
    // 400000 bytes.
    EXPECT_FALSE(TJpegCodec::Encode(out, 0.5f, 64, -1, 256, pattern.data()));
    EXPECT_FALSE(TJpegCodec::Encode(out, 0.5f, 100000, 1, 400000, pattern.data()));
}
