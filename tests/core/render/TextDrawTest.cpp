// Text drawn by CPU into textures of the fake device, and the span blending underneath.

#include "TextureTestSupport.h"

#include "core/render/TSurfaceTexture.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"
#include "core/render/text/TTextGraphic.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

TEST(SpanBlendTest, ModesAndEdges)
{
    struct Case
    {
        bool copy, accumulate;
        uint32_t span, before, after;
    };
    const Case cases[] = {
        // Over: colour mixed by the span's alpha, the pixel's alpha kept.
        {false, false, 0x80FF0000, 0x400000FF, 0x4080007F},
        {false, false, 0x00FF0000, 0x400000FF, 0x400000FF},
        // Copy: the span replaces the pixel.
        {true, false, 0x80FF0000, 0x400000FF, 0x80FF0000},
        // Accumulate (wins over copy): alphas add up, colours weigh by them.
        {true, true, 0x80FF0000, 0x400000FF, 0xC0AA0055},
        {false, true, 0xC0FF0000, 0xC00000FF, 0xFF7F007F},
        {false, true, 0x00FF0000, 0x400000FF, 0x400000FF},
    };
    for (const Case& c : cases)
    {
        uint32_t pixel = c.before;
        const TVecSpan span{0, 1, 0, TColor32(c.span)};
        TCvMiniVecDraw::BlendSpans(&span, 1, &pixel, 1, 1, 1, c.copy, c.accumulate);
        EXPECT_EQ(pixel, c.after) << std::hex << c.span << " over " << c.before;
    }

    // Spans are clipped to the picture: the last column is reached, rows outside skipped.
    uint32_t pixels[2 * 4] = {};
    const TVecSpan spans[] = {{-5, 99, 1, TColor32(0xFFFFFFFF)},
                              {0, 4, -1, TColor32(0xFFFFFFFF)},
                              {0, 4, 2, TColor32(0xFFFFFFFF)}};
    TCvMiniVecDraw::BlendSpans(spans, 3, pixels, 3, 2, 4, true, false);
    const uint32_t expected[8] = {0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pixels[i], expected[i]) << i;
}

class TextDraw : public FakeTextureTest
{
protected:
    void TearDown() override
    {
        TCvMiniVecDraw::DestroyInstance();
        TFontCache::Instance().Clear();
        FakeTextureTest::TearDown();
    }

    // The text drawn into a cleared 200 x 100 texture at (10, 10).
    std::vector<uint32_t> Draw(TTextGraphic& text, float scale = 1.0f, unsigned maxHeight = 100)
    {
        auto texture = TSurfaceTexture::Create(kW, kH, true, kTexturePlain, true, true);
        EXPECT_NE(texture, nullptr);
        text.Draw(TVec2(10, 10), maxHeight, scale, 1.0f, texture);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        std::vector<uint32_t> out;
        if (texture && texture->Lock(&pixels, &pitch, kLockReadOnly))
        {
            for (int y = 0; y < kH; ++y)
                out.insert(out.end(), pixels + y * pitch, pixels + y * pitch + kW);
            texture->Unlock();
        }
        return out;
    }
    static int Inked(const std::vector<uint32_t>& pixels, int top = 0, int bottom = kH)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kW; ++x)
                count += (pixels[size_t(y * kW + x)] & 0xFFFFFF) != 0;
        return count;
    }
    static std::unique_ptr<TTextGraphic> Make(const char* text)
    {
        return TTextGraphic::Create(text, 180, 80, 0, "", 20, TColor(1, 1, 1, 1));
    }

    static constexpr int kW = 200, kH = 100;
};

TEST_F(TextDraw, ScaleAndHeightLimitWhatIsDrawn)
{
    auto text = Make("Hello<br>World");
    EXPECT_GT(Inked(Draw(*text), 0, 31), 50);
    EXPECT_GT(Inked(Draw(*text), 31, kH), 50);
    // Scale 0 or below draws nothing.
    EXPECT_EQ(Inked(Draw(*text, 0.0f)), 0);
    EXPECT_EQ(Inked(Draw(*text, -1.0f)), 0);
    // The second line passes the limit: only the first is drawn.
    const std::vector<uint32_t> one = Draw(*text, 1.0f, 30);
    EXPECT_GT(Inked(one, 0, 31), 50);
    EXPECT_EQ(Inked(one, 31, kH), 0);
    // Scrolled by one and a half lines: the second line starts half a line above the box.
    text->firstLine = 1.5f;
    EXPECT_EQ(Inked(Draw(*text), 30, kH), 0);
    EXPECT_GT(Inked(Draw(*text), 0, 30), 20);
}

TEST_F(TextDraw, LinksTakeTheirColourOnlyWhileHovered)
{
    auto text = Make("<a id='go' color='ff0000'>Go</a>");
    auto reds = [](const std::vector<uint32_t>& pixels)
    {
        int count = 0;
        for (uint32_t p : pixels)
            count += (p & 0xFF0000) != 0 && (p & 0xFFFF) == 0;
        return count;
    };
    EXPECT_EQ(reds(Draw(*text)), 0);
    const TVec2 over(5, 5);
    ASSERT_TRUE(text->UpdateHoverLink(&over));
    EXPECT_GT(reds(Draw(*text)), 20);
}

TEST_F(TextDraw, BarsAreDrawnForTheirOwnRunNotReplayedFromAnother)
{
    // Underlines of different lengths come from the same temporary program buffer: each must
    // be as long as its own run.
    auto underlineWidth = [this](const char* markup)
    {
        auto text = Make(markup);
        const std::vector<uint32_t> pixels = Draw(*text);
        // The bar lies 2 pixels below the baseline; find the widest row below the letters.
        int widest = 0;
        for (int y = 0; y < kH; ++y)
        {
            int row = 0;
            for (int x = 0; x < kW; ++x)
                row += (pixels[size_t(y * kW + x)] & 0xFFFFFF) != 0;
            widest = std::max(widest, row);
        }
        return widest;
    };
    const int shortBar = underlineWidth("<u>oo</u>");
    const int longBar = underlineWidth("<u>oooooooo</u>");
    EXPECT_GT(longBar, shortBar * 3);
    // The bars are not cached at all: the same cache as without them.
    const size_t withBars = TCvMiniVecDraw::Instance().GetCachedPaths();
    TCvMiniVecDraw::DestroyInstance();
    underlineWidth("oo");
    underlineWidth("oooooooo");
    EXPECT_EQ(TCvMiniVecDraw::Instance().GetCachedPaths(), withBars);

    // A cursor bar shows even in an empty text.
    auto cursor = Make("<cursor>");
    EXPECT_GT(Inked(Draw(*cursor)), 5);
    auto trailing = Make("a\\");
    auto plain = Make("a");
    EXPECT_GT(Inked(Draw(*trailing)), Inked(Draw(*plain))); // a closing backslash is drawn
}

} // namespace
} // namespace TS50
