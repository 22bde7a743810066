/*
 * Tests TCvMiniVecDraw, which turns byte programs made with MvecProgram into TVecSpan rows of
 * colour. The fixture sets colour slot 1, the scale and the batch origin before each test. Its
 * Draw helper calls DrawPath and then TakeSpans, so each call returns only the spans from that
 * draw. The tests check coverage levels and colour ramps, the cache of rasterised paths and the
 * parameters it is keyed on, the cache's byte budget, stroke outlines, where programs stop, and
 * extreme scales.
 */
#include "core/render/text/TCvMiniVecDraw.h"
#include "tools/mvecfont/MvecWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace TS50
{
namespace
{

using cvtools::MvecProgram;

// A program in a buffer of exactly its own size, so ASan sees any read past it.
struct Program
{
    // Copies the bytes into a heap block that is exactly the program's size, so no trailing bytes
    // follow it.
    explicit Program(const std::string& bytes) : size(bytes.size()), data(new uint8_t[bytes.size()])
    {
        std::copy(bytes.begin(), bytes.end(), data.get());
    }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};

// 10 x 10 font units, sitting on the baseline.
std::string Square()
{
    return MvecProgram().Box(0, -1280, 1280, 0).End().bytes;
}

class MiniVecDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Slot 1 is the fill colour; slot 255 is used for strokes in the tests below.
        draw.SetColour(1, TColor(1, 1, 1, 1), 1.0f);
        draw.SetScale(4, 4); // one pixel per font unit
        // Origin at 0, 0, so span coordinates equal font pixels.
        draw.Begin(0, 0);
    }
    std::vector<TVecSpan> Draw(const Program& program, int x = 0, int y = 0)
    {
        draw.DrawPath(program.data.get(), program.size, x, y);
        return draw.TakeSpans();
    }
    TCvMiniVecDraw draw;
};

TEST_F(MiniVecDrawTest, SquareCoversWholePixelsAtFullLevel)
{
    const Program square(Square());
    const std::vector<TVecSpan> spans = Draw(square);
    // One span per row: the box lies above the baseline, so rows run from y -10 to -1.
    ASSERT_EQ(spans.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(spans[size_t(i)].y, i - 10);
        EXPECT_EQ(spans[size_t(i)].x0, 0);
        EXPECT_EQ(spans[size_t(i)].x1, 10);
        EXPECT_EQ(spans[size_t(i)].colour, TColor32(0xFFFFFFFF));
    }

    // Half a pixel to the right: half-covered end pixels at level 8, then the batch origin.
    draw.Begin(100.5f, 20);
    const std::vector<TVecSpan> shifted = Draw(square, 0, 0);
    // Three spans a row: a half-covered left pixel, the full middle, and a half-covered right
    // pixel.
    ASSERT_EQ(shifted.size(), 30u);
    EXPECT_EQ(shifted[0].x0, 100);
    EXPECT_EQ(shifted[0].x1, 101);
    // Level 8 of 16 gives 16 * 8 * 255 / 256 = 127 in integer arithmetic.
    EXPECT_EQ(shifted[0].colour.GetA(), 16 * 8 * 255 / 256);
    EXPECT_EQ(shifted[1].x0, 101);
    EXPECT_EQ(shifted[1].x1, 110);
    EXPECT_EQ(shifted[2].x1, 111);
    // Row -10 of the square plus the origin's y of 20 gives 10.
    EXPECT_EQ(shifted[0].y, 10);
}

TEST_F(MiniVecDrawTest, RampsAndColours)
{
    // Alpha 0.5 becomes 127, the a used in the worked formulas below.
    draw.SetColour(1, TColor(1, 0, 0, 1), 0.5f);
    // a = 127: level k <= 16 gives 16 k a / 256; above 16, 255 a / 256.
    EXPECT_EQ(draw.GetRampColour(3, 16).GetA(), 16 * 16 * 127 / 256);
    EXPECT_EQ(draw.GetRampColour(3, 4).GetA(), 16 * 4 * 127 / 256);
    EXPECT_EQ(draw.GetRampColour(3, 17).GetA(), 255 * 127 / 256);
    EXPECT_EQ(draw.GetRampColour(3, 40).GetA(), 255 * 127 / 256);
    EXPECT_EQ(draw.GetRampColour(3, 16).GetR(), 255);
    EXPECT_EQ(draw.GetPartialColour(1, 3).GetA(), 128 * 127 / 256);
    // The strokes have ramps of their own.
    draw.SetColour(255, TColor(0, 1, 0, 1), 1.0f);
    EXPECT_EQ(draw.GetRampColour(0, 16).GetG(), 255);
    EXPECT_EQ(draw.GetRampColour(3, 16).GetR(), 255);
}

TEST_F(MiniVecDrawTest, CacheKeysEveryParameterThatChangesThePicture)
{
    const Program square(Square());
    const std::vector<TVecSpan> first = Draw(square);
    const std::vector<TVecSpan> again = Draw(square);
    // The second draw was replayed from the cache, so only one rasterisation happened.
    EXPECT_EQ(draw.GetRasterisedCount(), 1u);
    ASSERT_EQ(again.size(), first.size());

    size_t expected = 1;
    // Each change must cost one new rasterisation, after which a repeat draw is served from the
    // cache.
    auto changes = [&](const char* what)
    {
        Draw(square);
        EXPECT_EQ(draw.GetRasterisedCount(), ++expected) << what;
        Draw(square);
        EXPECT_EQ(draw.GetRasterisedCount(), expected) << what << " (replayed)";
    };
    draw.Begin(0.25f, 0);
    changes("quarter-pixel phase");
    draw.SetScale(8, 8);
    changes("scale");
    draw.SetStrokeWidths(1, 0);
    changes("stroke");
    draw.SetItalic(true);
    changes("italic");
    draw.SetRotation(0, 1);
    changes("rotation");

    // Paths in temporary buffers are never cached.
    const size_t cached = draw.GetCachedPaths();
    draw.DrawTransientPath(square.data.get(), square.size, 0, 0);
    draw.DrawTransientPath(square.data.get(), square.size, 0, 0);
    EXPECT_EQ(draw.GetCachedPaths(), cached);
    // Each transient draw is rasterised again and adds nothing to the cache.
    EXPECT_EQ(draw.GetRasterisedCount(), expected + 2);
}

TEST_F(MiniVecDrawTest, CacheStaysWithinItsBudget)
{
    draw.SetCacheBudget(4096);
    const Program square(Square());
    for (int i = 0; i < 200; ++i)
    {
        // The scale grows on every pass, so each draw is a new cache entry and a larger one, and
        // the budget must force older entries out.
        draw.SetScale(1 + i * 0.25f, 1 + i * 0.25f);
        Draw(square);
        EXPECT_LE(draw.GetCachedBytes(), 4096u);
    }
    // Eviction must not empty the cache entirely.
    EXPECT_GT(draw.GetCachedPaths(), 0u);
}

TEST_F(MiniVecDrawTest, StrokesFollowTheirWidths)
{
    const Program square(Square());
    const std::vector<TVecSpan> plain = Draw(square);
    draw.SetStrokeWidths(0, 5); // stroke 1 only exists beside stroke 0
    const std::vector<TVecSpan> none = Draw(square);
    ASSERT_EQ(none.size(), plain.size());
    // The span ends match those of the plain glyph, so a second stroke width without a first one
    // adds no outline.
    for (size_t i = 0; i < none.size(); ++i)
        EXPECT_EQ(none[i].x1, plain[i].x1);

    draw.SetColour(255, TColor(0, 0, 1, 1), 1.0f);
    draw.SetStrokeWidths(2, 0);
    const std::vector<TVecSpan> outlined = Draw(square);
    int left = 0, right = 0, top = 0, bottom = 0;
    bool blue = false;
    for (const TVecSpan& span : outlined)
    {
        left = std::min(left, span.x0);
        right = std::max(right, span.x1);
        top = std::min(top, span.y);
        bottom = std::max(bottom, span.y);
        // Blue can only come from the outline, since the fill colour is white.
        blue = blue || (span.colour.GetB() == 255 && span.colour.GetR() == 0);
    }
    // The outline reaches two pixels beyond the glyph on every side; the fill lies over it.
    EXPECT_EQ(left, -2);
    EXPECT_EQ(right, 12);
    EXPECT_EQ(top, -12);
    // The bottom row is 1: the glyph's last row, -1, plus the two-pixel outline.
    EXPECT_EQ(bottom, 1);
    EXPECT_TRUE(blue);
}

TEST_F(MiniVecDrawTest, ProgramsEndAtUnknownBytesAndAtTheirBuffer)
{
    const std::vector<TVecSpan> square = Draw(Program(Square()));
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t spans;
    };
    const std::string unterminated = MvecProgram().Box(0, -1280, 1280, 0).bytes;
    // Every case holds the square before the point where reading stops, so its spans must match
    // the square's. The cut-short case has a line command with only one operand byte left in the
    // buffer.
    const Case cases[] = {
        {"a byte that is no command",
         MvecProgram().Box(0, -1280, 1280, 0).Byte(9).Box(0, 0, 90, 90).bytes, 10},
        {"command 0", MvecProgram().Box(0, -1280, 1280, 0).Byte(0).Line(5000, 5000).bytes, 10},
        {"no end command", unterminated, 10},
        {"operands cut by the buffer", unterminated + char(cvtools::kMvecLine) + char(1), 10},
        {"only moves", MvecProgram().Move(0, 0).Move(500, 500).End().bytes, 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases)
    {
        // Each program has a buffer of exactly its own size, so reading past the end is caught.
        const std::vector<TVecSpan> spans = Draw(Program(c.bytes));
        ASSERT_EQ(spans.size(), c.spans) << c.what;
        for (size_t i = 0; i < spans.size(); ++i)
            EXPECT_EQ(spans[i].x1, square[i].x1) << c.what;
    }
}

TEST_F(MiniVecDrawTest, LayeredGlyphKeepsItsColoursWhenReplayed)
{
    const Program layered(cvtools::LayeredSquaresProgram());
    const std::vector<TVecSpan> first = Draw(layered);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].colour.GetA(), 255);
    Draw(Program(Square())); // a plain glyph clears the shared colour ramp
    const std::vector<TVecSpan> replayed = Draw(layered);
    // Two rasterisations, one for each glyph: the third draw is replayed, yet its colours must
    // still match the first draw's.
    EXPECT_EQ(draw.GetRasterisedCount(), 2u);
    ASSERT_EQ(replayed.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(replayed[i].colour, first[i].colour) << i;
}

TEST_F(MiniVecDrawTest, HugeScalesStayWithinTheColumns)
{
    draw.SetScale(1e9f, 1e9f);
    draw.SetStrokeWidths(3, 1);
    const std::vector<TVecSpan> spans = Draw(Program(Square()));
    for (const TVecSpan& span : spans)
    {
        // Even at a scale of 1e9, the spans stay within 1,600 columns and rows of the origin.
        EXPECT_GE(span.x0, -1600);
        EXPECT_LE(span.x1, 1600);
        EXPECT_GE(span.y, -1601);
        EXPECT_LE(span.y, 1601);
    }
    draw.SetScale(0, 0);
    // A zero scale draws nothing.
    EXPECT_TRUE(Draw(Program(Square())).empty());
}

TEST_F(MiniVecDrawTest, HostileProgramIsCutShortInsteadOfStalling)
{
    // 3,000 lines, each 1,000 pixels tall, with two strokes: far more scan work than any
    // glyph; the rasteriser stops adding edges at its limit.
    MvecProgram program;
    program.Move(0, -32768).Fill(1);
    for (int i = 0; i < 1500; ++i)
        program.Line(i % 2 ? 32767 : -32768, 32767).Line(i % 3, -32768);
    draw.SetScale(8, 8);
    draw.SetStrokeWidths(6, 6);
    const std::vector<TVecSpan> spans = Draw(Program(program.End().bytes));
    // At least some spans still come out after the rasteriser stops adding edges.
    EXPECT_FALSE(spans.empty());
}

} // namespace
} // namespace TS50
