// Text on the OpenGL device: the span calibration, text drawn as line lists against the same
// text blended by CPU into a texture, and the statistics overlay.

#include "RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/platform/Settings.h"
#include "core/render/TTexture.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"
#include "core/render/text/TTextGraphic.h"

#include <cstdlib>

namespace TS50::rendertest
{
namespace
{

constexpr uint32_t kBackground = 0xFF203040;

class TextPixels : public RendererTest
{
protected:
    // The rasteriser calibrates when it is made, which must be outside a frame (as the engine
    // makes it when the display mode is set).
    void SetUp() override
    {
        Start(false);
        TCvMiniVecDraw::Instance();
    }
    void TearDown() override
    {
        TCvMiniVecDraw::DestroyInstance();
        TFontCache::Instance().Clear();
        RendererTest::TearDown();
    }

    std::vector<uint32_t> ReadBackBuffer() { return test::ReadBackBuffer(*DxGetDevice()); }

    // Draws the text on a cleared back buffer and reads it back.
    std::vector<uint32_t> DrawOnScreen(TTextGraphic& text, const TVec2& at)
    {
        EXPECT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f,
                             0);
        EXPECT_TRUE(renderer->Begin2d());
        text.Draw(at, kHeight, 1.0f, 1.0f);
        renderer->End2d();
        renderer->EndDraw(true);
        return ReadBackBuffer();
    }

    // The same text blended by CPU into a texture of the screen's size.
    std::vector<uint32_t> DrawIntoTexture(TTextGraphic& text, const TVec2& at)
    {
        std::shared_ptr<TTexture> texture = TTexture::Create(kWidth, kHeight, true);
        EXPECT_NE(texture, nullptr);
        if (!texture)
            return {};
        renderer->FillRect(TRect(0, 0, kWidth, kHeight),
                           TColor(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 1), texture);
        text.Draw(at, kHeight, 1.0f, 1.0f, texture);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        std::vector<uint32_t> out;
        if (texture->Lock(&pixels, &pitch, kLockReadOnly))
        {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    out.push_back(pixels[size_t(y) * size_t(pitch) + size_t(x)] | 0xFF000000u);
            texture->Unlock();
        }
        return out;
    }
};

TEST_F(TextPixels, CalibrationFindsOffsetsThatLightExactlyTheSpannedPixels)
{
    TCvMiniVecDraw draw;
    EXPECT_TRUE(draw.CalibrateTextOffset());
    EXPECT_TRUE(draw.IsEnabled());
    EXPECT_EQ(draw.GetBatchLimit(), TCvMiniVecDraw::kBatchVertices);
}

TEST_F(TextPixels, OutlinedTextInTwoSizesMatchesTheCpuPicture)
{
    auto text = TTextGraphic::Create(
        "<outline color='ffd040' size='2'>Hidden <font size='36'>Objects</font></outline> "
        "<b>bold</b> <i>italic</i> <u>under</u>",
        600, 200, 0, "", 20, TColor(1, 1, 1, 1));
    const TVec2 at(20.25f, 30.5f);
    const std::vector<uint32_t> screen = DrawOnScreen(*text, at);
    const std::vector<uint32_t> reference = DrawIntoTexture(*text, at);
    ASSERT_EQ(screen.size(), reference.size());

    int inked = 0, different = 0;
    for (size_t i = 0; i < screen.size(); ++i)
    {
        inked += reference[i] != kBackground;
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(int((screen[i] >> shift) & 0xFF) -
                                             int((reference[i] >> shift) & 0xFF)));
        different += worst > 6;
    }
    EXPECT_GT(inked, 2000);
    // The device blends in its own precision; a stray edge pixel or two may differ.
    EXPECT_LE(different, inked / 200) << different << " of " << inked;
    // Nothing outside the text's box.
    EXPECT_EQ(screen[size_t(300) * kWidth + 10], kBackground);
}

TEST_F(TextPixels, OverlayFillsItsBoxAndWritesInRed)
{
    SetSetting("cheatmode", "1");
    EXPECT_FALSE(renderer->ToggleDebugInfo());
    ASSERT_TRUE(renderer->BeginDraw());
    DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
    renderer->EndDraw(true);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    int red = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const uint32_t p = pixels[size_t(y) * kWidth + x];
            red += (p & 0x00FFFF) == 0 && ((p >> 16) & 0xFF) > 0x80;
            EXPECT_EQ(p & 0xFFFF, 0u) << x << "," << y; // black or red, nothing else
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(pixels[size_t(64) * kWidth + 10], kBackground);
    EXPECT_EQ(pixels[size_t(10) * kWidth + 320], kBackground);
    EXPECT_TRUE(renderer->ToggleDebugInfo());
    SetSetting("cheatmode", "");
}

} // namespace
} // namespace TS50::rendertest
