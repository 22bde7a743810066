// The movie decoder over the generated Theora fixtures, and the colour conversion it feeds.
#include "tests/core/sound/MovieTestSupport.h"

#include "core/files/TMemoryFile.h"
#include "core/sound/TTheoraPlayer.h"
#include "core/sound/YuvPicture.h"

#include <ogg/ogg.h>

#include <vector>

using namespace TS50;
using namespace movietest;

namespace
{

TEST(YuvToRgbTest, ConvertsVideoRangeColours)
{
    struct TCase
    {
        int y, u, v;
        uint32_t rgb;
    };
    const TCase cases[] = {
        {16, 128, 128, 0xff000000},  // black
        {235, 128, 128, 0xffffffff}, // white
        {81, 90, 240, 0xffff0000},   // red
        {41, 240, 110, 0xff0000ff},  // blue
        {0, 0, 0, 0xff008700},       // below video range: red and blue clamp at 0
        {255, 255, 255, 0xffff7dff}, // above it: red and blue clamp at 255
    };
    for (const TCase& c : cases)
        EXPECT_EQ(YuvToRgb(c.y, c.u, c.v).value, c.rgb) << c.y << " " << c.u << " " << c.v;
}

// Planes of varied samples, so the sample a pixel was made from shows: the conversion is
// checked against YuvToRgb of the samples the chroma layout names. The wide picture's rows,
// from an odd column, run through every body of the converter (steps of 32 and 16 pixels and
// the single pixels around them).
TEST(YuvToRgbTest, ReadsEachChromaLayoutAtThePictureOffset)
{
    struct TSize
    {
        int width, height;
        TPictureRect rect;
    };
    const TSize sizes[] = {{8, 6, {2, 2, 5, 3}}, {128, 6, {1, 2, 121, 3}}};
    for (const TSize& size : sizes)
        for (int format : {kChroma420, kChroma422, kChroma444})
        {
            SCOPED_TRACE(testing::Message()
                         << "format " << format << ", " << size.width << " wide");
            const int width = size.width;
            const int height = size.height;
            const TPictureRect& rect = size.rect;
            const int shiftX = format == kChroma444 ? 0 : 1;
            const int shiftY = format == kChroma420 ? 1 : 0;
            const int uvWidth = width >> shiftX;
            const int uvHeight = height >> shiftY;
            std::vector<uint8_t> y(width * height), u(uvWidth * uvHeight), v(uvWidth * uvHeight);
            for (size_t i = 0; i < y.size(); ++i)
                y[i] = uint8_t(20 + 3 * i);
            for (size_t i = 0; i < u.size(); ++i)
            {
                u[i] = uint8_t(60 + 5 * i);
                v[i] = uint8_t(200 - 7 * i);
            }
            // Rows stored bottom-up, as the decoder hands them out: each pointer is at the top
            // row and the strides are negative.
            TYuvPicture picture;
            picture.y = y.data() + (height - 1) * width;
            picture.u = u.data() + (uvHeight - 1) * uvWidth;
            picture.v = v.data() + (uvHeight - 1) * uvWidth;
            picture.yWidth = width;
            picture.yHeight = height;
            picture.yStride = -width;
            picture.uvWidth = uvWidth;
            picture.uvHeight = uvHeight;
            picture.uvStride = -uvWidth;

            const int pitch = rect.width + 2;
            std::vector<uint32_t> out(pitch * rect.height, 0);
            ConvertYuvPicture(picture, format, rect, out.data(), pitch);
            int wrong = 0;
            for (int r = 0; r < rect.height; ++r)
                for (int c = 0; c < rect.width; ++c)
                {
                    const int fy = rect.y + r;
                    const int fx = rect.x + c;
                    const int yAt = (height - 1 - fy) * width + fx;
                    const int uvAt = (uvHeight - 1 - (fy >> shiftY)) * uvWidth + (fx >> shiftX);
                    if (out[r * pitch + c] != YuvToRgb(y[yAt], u[uvAt], v[uvAt]).value &&
                        ++wrong <= 5)
                        ADD_FAILURE() << "pixel " << c << "," << r;
                }
            EXPECT_EQ(wrong, 0);
            // The pitch's spare columns stay untouched.
            EXPECT_EQ(out[pitch - 1], 0u);
            EXPECT_EQ(out[pitch - 2], 0u);
        }
}

// Every Y, U and V together, through the converter's bodies: U is the picture, V the row and Y
// runs along it; columns past the first 256 repeat Y shifted, for the shorter bodies.
TEST(YuvToRgbTest, EveryColourConvertsAsYuvToRgbDoes)
{
    constexpr int kWidth = 256 + 16 + 5;
    std::vector<uint8_t> y(kWidth * 256), u(y.size()), v(y.size());
    std::vector<uint32_t> out(y.size());
    const TYuvPicture picture{y.data(), u.data(), v.data(), kWidth, 256,
                              kWidth,   kWidth,   256,      kWidth};
    int wrong = 0;
    for (int uValue = 0; uValue < 256; ++uValue)
    {
        for (int row = 0; row < 256; ++row)
            for (int c = 0; c < kWidth; ++c)
            {
                const size_t at = size_t(row) * kWidth + c;
                y[at] = uint8_t(c + (c >= 256 ? row + uValue : 0));
                u[at] = uint8_t(uValue);
                v[at] = uint8_t(row);
            }
        ConvertYuvPicture(picture, kChroma444, {0, 0, kWidth, 256}, out.data(), kWidth);
        for (size_t at = 0; at < out.size(); ++at)
            if (out[at] != YuvToRgb(y[at], u[at], v[at]).value && ++wrong <= 5)
                ADD_FAILURE() << "Y " << int(y[at]) << " U " << int(u[at]) << " V " << int(v[at]);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(YuvToRgbTest, ARectangleLargerThanThePlanesIsCut)
{
    std::vector<uint8_t> y(16 * 16, 235), uv(8 * 8, 128);
    TYuvPicture picture{y.data(), uv.data(), uv.data(), 16, 16, 16, 8, 8, 8};
    std::vector<uint32_t> out(40 * 40, 0);
    ConvertYuvPicture(picture, kChroma420, {8, 8, 40, 40}, out.data(), 40);
    EXPECT_EQ(out[7 * 40 + 7], 0xffffffffu);
    EXPECT_EQ(out[8 * 40 + 7], 0u);
    EXPECT_EQ(out[7 * 40 + 8], 0u);
}

// Decodes a whole movie, converting each picture the way the window does; one entry per call
// that showed a picture.
struct TPlayback
{
    std::vector<std::vector<uint32_t>> pictures;
    int calls = 0;
    bool ended = false;
};

TPlayback PlayThrough(TTheoraPlayer& player)
{
    TPlayback playback;
    const TMovieFormat& format = player.GetFormat();
    const TPictureRect& rect = format.picture;
    // Bounded: the fixtures hold a handful of frames.
    for (; playback.calls < 200 && !playback.ended; ++playback.calls)
    {
        const TYuvPicture& picture = player.NextFrame();
        if (picture.ended)
        {
            EXPECT_EQ(picture.yStride, 0);
            playback.ended = true;
            break;
        }
        if (!picture.y)
            continue;
        std::vector<uint32_t> pixels(size_t(rect.width) * rect.height);
        ConvertYuvPicture(picture, format.chromaFormat, rect, pixels.data(), rect.width);
        playback.pictures.push_back(std::move(pixels));
    }
    return playback;
}

TEST(TheoraPlayerTest, DecodesEveryFrameOfEachChromaLayoutInOrder)
{
    for (const char* name : {"colours.ogv", "colours422.ogv", "colours444.ogv"})
    {
        SCOPED_TRACE(name);
        TTheoraPlayer player;
        EXPECT_FLOAT_EQ(player.Open(MovieFixture(name)), 25.0f);
        const TMovieFormat& format = player.GetFormat();
        EXPECT_EQ(format.frameWidth, 64);
        EXPECT_EQ(format.frameHeight, 48);
        EXPECT_EQ(format.picture.width, 64);
        EXPECT_EQ(format.picture.height, 48);
        const TPlayback playback = PlayThrough(player);
        ASSERT_TRUE(playback.ended);
        ASSERT_EQ(playback.pictures.size(), size_t(moviefixtures::kColourFrames));
        for (int k = 0; k < moviefixtures::kColourFrames; ++k)
            EXPECT_TRUE(ShowsFixtureFrame(playback.pictures[k].data(), 64, 64, 48, k));
        // The end stays the end.
        EXPECT_TRUE(player.NextFrame().ended);
    }
}

// Each frame of a high-bitrate movie is larger than a read chunk: every call still decodes the
// next frame, reading as much as it needs, and never shows the previous picture again.
TEST(TheoraPlayerTest, EveryCallDecodesTheNextFrameHoweverLargeItIs)
{
    using namespace moviefixtures;
    const std::string bytes = ReadFixtureBytes("busy.ogv");
    ASSERT_GT(bytes.size(), size_t(kBusyFrames) * TTheoraPlayer::kReadChunkBytes)
        << "the fixture's frames are larger than a chunk";
    TTheoraPlayer player;
    EXPECT_FLOAT_EQ(player.Open(MovieFixture("busy.ogv")), float(kBusyFps));
    const TPlayback playback = PlayThrough(player);
    EXPECT_TRUE(playback.ended);
    EXPECT_EQ(playback.calls, kBusyFrames);
    ASSERT_EQ(playback.pictures.size(), size_t(kBusyFrames));
    for (int k = 0; k < kBusyFrames; ++k)
        EXPECT_EQ(BusyFrameNumber(playback.pictures[k].data(), kBusyWidth), k);
}

// The picture sits inside a larger encoded frame: it is read from its own offset, so the
// frame's padding shows nowhere and nothing is shifted.
TEST(TheoraPlayerTest, ReadsAPictureSmallerThanTheFrameAtItsOffset)
{
    MovieLog log;
    TTheoraPlayer player;
    EXPECT_FLOAT_EQ(player.Open(MovieFixture("offset.ogv")), 30.0f);
    const TMovieFormat& format = player.GetFormat();
    EXPECT_EQ(format.frameWidth, 48);
    EXPECT_EQ(format.frameHeight, 48);
    EXPECT_EQ(format.picture.x, 8);
    EXPECT_EQ(format.picture.y, 10);
    EXPECT_EQ(format.picture.width, 40);
    EXPECT_EQ(format.picture.height, 30);
    const TPlayback playback = PlayThrough(player);
    ASSERT_EQ(playback.pictures.size(), size_t(moviefixtures::kColourFrames));
    for (int k = 0; k < moviefixtures::kColourFrames; ++k)
        EXPECT_TRUE(ShowsFixtureFrame(playback.pictures[k].data(), 40, 40, 30, k));
    EXPECT_NE(log.Texts().find("Ogg logical stream 7e57c0de is Theora 48x48 30.00 fps video\n"
                               "Encoded frame content is 40x30 with 8x10 offset\n"),
              std::string::npos)
        << log.Text();
    // Each line carries its own time stamp.
    EXPECT_EQ(log.Text().find("\nEncoded frame content"), std::string::npos) << log.Text();
}

TEST(TheoraPlayerTest, ATruncatedFileEndsAfterTheFramesItHolds)
{
    TTheoraPlayer player;
    EXPECT_FLOAT_EQ(player.Open(MovieFixture("truncated.ogv")), 25.0f);
    const TPlayback playback = PlayThrough(player);
    EXPECT_TRUE(playback.ended);
    ASSERT_GE(playback.pictures.size(), 1u);
    EXPECT_LT(playback.pictures.size(), size_t(moviefixtures::kColourFrames));
    for (size_t k = 0; k < playback.pictures.size(); ++k)
        EXPECT_TRUE(ShowsFixtureFrame(playback.pictures[k].data(), 64, 64, 48, int(k)));
}

// A movie cut right after its headers ends without ever showing a picture.
TEST(TheoraPlayerTest, AMovieWithoutFramesEndsAtOnce)
{
    const std::string bytes = ReadFixtureBytes("colours.ogv");
    ASSERT_FALSE(bytes.empty());
    // headers-cut.ogv stops 20 bytes short of the first frame page.
    const size_t framesStart = ReadFixtureBytes("headers-cut.ogv").size() + 20;
    const TString name("movies/headers-only.ogv");
    RegisterMemoryFile(name, bytes.data(), int(framesStart));
    TTheoraPlayer player;
    EXPECT_FLOAT_EQ(player.Open(name), 25.0f);
    const TPlayback playback = PlayThrough(player);
    EXPECT_TRUE(playback.ended);
    EXPECT_TRUE(playback.pictures.empty());
    EXPECT_EQ(playback.calls, 0);
    RegisterMemoryFile(name, nullptr, 0);
}

// Writes the identification header's frame size in macroblocks and re-seals the page.
std::string WithFrameMacroblocks(std::string bytes, int across, int down)
{
    // The first page: 27 header bytes, one lacing value, then the packet "\x80theora", three
    // version bytes and the two 16-bit macroblock counts.
    const size_t packet = 28;
    bytes[packet + 10] = char(across >> 8);
    bytes[packet + 11] = char(across);
    bytes[packet + 12] = char(down >> 8);
    bytes[packet + 13] = char(down);
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(bytes.data());
    page.header_len = 28;
    page.body = reinterpret_cast<unsigned char*>(bytes.data()) + 28;
    page.body_len = static_cast<unsigned char>(bytes[27]);
    ogg_page_checksum_set(&page);
    return bytes;
}

TEST(TheoraPlayerTest, RefusesWhatCannotBePlayed)
{
    const std::string colours = ReadFixtureBytes("colours.ogv");
    const std::string vorbis = ReadFixtureBytes("../sounds/tone.ogg");
    ASSERT_GT(colours.size(), 64u);
    ASSERT_FALSE(vorbis.empty());
    struct TCase
    {
        const char* what;
        std::string bytes;
    };
    const TCase cases[] = {
        {"empty file", ""},
        {"not an Ogg file", ReadFixtureBytes("garbage.ogv")},
        {"file ends inside the headers", ReadFixtureBytes("headers-cut.ogv")},
        {"no Theora stream", vorbis},
        // 8192 x 8192: the decoder would allocate hundreds of megabytes for it.
        {"frame larger than the player takes", WithFrameMacroblocks(colours, 512, 512)},
        {"frame of no size", WithFrameMacroblocks(colours, 0, 0)},
    };
    const TString name("movies/bad.ogv");
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        static const char kNothing = 0;
        RegisterMemoryFile(name, c.bytes.empty() ? &kNothing : c.bytes.data(), int(c.bytes.size()));
        TTheoraPlayer player;
        EXPECT_EQ(player.Open(name), 0.0f);
        const TYuvPicture& picture = player.NextFrame();
        EXPECT_EQ(picture.y, nullptr);
        EXPECT_FALSE(picture.ended);
    }
    RegisterMemoryFile(name, nullptr, 0);

    TTheoraPlayer player;
    EXPECT_EQ(player.Open(MovieFixture("missing.ogv")), 0.0f);
}

} // namespace
