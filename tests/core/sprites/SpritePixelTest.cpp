// The sprite tree on the OpenGL device: alpha hit tests read back from the device, and a text
// sprite drawn on the screen.

#include "RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/render/TTexture.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"
#include "core/sprites/TSprite.h"
#include "core/sprites/TSpriteTransform.h"
#include "core/sprites/TTextSprite.h"

namespace TS50::rendertest
{
namespace
{

class SpritePixels : public RendererTest
{
protected:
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

    // An 8 by 8 white picture: the left half opaque, the right half a hole, except column 6
    // which has the given alpha.
    std::shared_ptr<TTexture> PictureWithHole(uint32_t columnSixAlpha)
    {
        std::shared_ptr<TTexture> t = TTexture::Create(8, 8, true);
        EXPECT_TRUE(t);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(t && t->Lock(&pixels, &pitch, kLockReadWrite));
        if (!pixels)
            return t;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint32_t alpha = x < 4 ? 0xFF : x == 6 ? columnSixAlpha : 0;
                pixels[y * pitch + x] = alpha << 24 | 0x00FFFFFFu;
            }
        t->Unlock();
        return t;
    }

    const TDrawSpec root = ConstructSpriteTransform(TVec2(0, 0), 1.0f, 1.0f, 0);
};

TEST_F(SpritePixels, AlphaHitTestSeesTheHolesOfThePicture)
{
    // Placed at (100, 100): the picture covers 96..103 in both directions.
    TSpritePtr sprite = TSprite::Create(0, PictureWithHole(0xF0));
    sprite->mLocal = ConstructSpriteTransform(TVec2(100, 100), 1.0f, 1.0f, 0);
    const struct
    {
        int x, y, threshold;
        bool hit;
    } cases[] = {
        {97, 100, 128, true},  // opaque half
        {101, 100, 1, false},  // the hole
        {101, 100, 0, true},   // threshold 0: anything inside the bounds
        {102, 97, 240, true},  // column 6 at alpha 240
        {102, 97, 255, false}, // ... below an opaque threshold
        {104, 100, -1, false}, // right edge is outside
        {101, 100, -1, true},  // bounds alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprite->HitTest(c.x, c.y, root, c.threshold, -1), c.hit)
            << c.x << "," << c.y << " threshold " << c.threshold;

    // A child covering the hole makes the parent hit there; hidden, it does not.
    TSpritePtr patch = TSprite::Create(-1, PictureWithHole(0xFF));
    patch->mLocal = ConstructSpriteTransform(TVec2(4, 0), 1.0f, 1.0f, 0);
    sprite->AddChild(patch);
    EXPECT_TRUE(sprite->HitTest(101, 100, root, 128, -1));
    EXPECT_FALSE(sprite->HitTest(101, 100, root, 128, 0));
    patch->SetVisible(false);
    EXPECT_FALSE(sprite->HitTest(101, 100, root, 128, -1));
}

TEST_F(SpritePixels, TextSpriteDrawsItsTextAtItsAnchor)
{
    constexpr uint32_t kBackground = 0xFF000000u;
    TTextSpritePtr text = TTextSprite::Create(200, 40, 1 | 4, "", 20, TColor(1, 1, 1, 1), 0);
    text->SetText("Sprites");
    text->mLocal = ConstructSpriteTransform(TVec2(320, 240), 1.0f, 1.0f, 0);

    ASSERT_TRUE(renderer->BeginDraw());
    DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
    ASSERT_TRUE(renderer->Begin2d());
    text->Draw(root, -1);
    renderer->End2d();
    renderer->EndDraw(true);

    const std::vector<uint32_t> pixels = test::ReadBackBuffer(*DxGetDevice());
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t pixel = pixels[size_t(y) * kWidth + x];
            if ((pixel & 0x00FFFFFFu) == 0)
                continue;
            // The box is centred on the anchor: 220..420 by 220..260.
            if (x >= 220 && x < 420 && y >= 220 && y < 260)
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace TS50::rendertest
