// Framework sprites drawn through the game scene on the OpenGL device: layer order and
// centres, a piece of a texture page, aligned text, alpha hit tests and a movie's draw
// override.

#include "FrameworkTestSupport.h"
#include "RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/files/ImageFiles.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSceneCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"

#include <algorithm>

namespace TS50::rendertest
{
namespace
{

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// A movie that draws nothing and counts its draws.
class SilentMovie : public kxIMovie
{
public:
    void Draw() override { ++draws; }
    bool IsFinished() override { return false; }
    void Stop() override {}
    int draws = 0;
};

class FrameworkPixels : public RendererTest, public frameworktest::ScratchFolder
{
protected:
    void SetUp() override
    {
        Make();
        Start(false);
        // Called only to create the vector-drawing singleton before anything draws; TearDown
        // destroys it again with DestroyInstance.
        TCvMiniVecDraw::Instance();
        SetGameScene(&scene);
        // The global points at the fixture's own member, so TearDown resets it to nullptr before
        // the fixture and its texture manager are destroyed.
        gTextureManager = &textures;
    }
    // TearDown undoes SetUp roughly in reverse: the global texture manager and game scene are
    // detached before the font caches and renderer go, and the scratch folder is removed last.
    void TearDown() override
    {
        gTextureManager = nullptr;
        SetGameScene(nullptr);
        kxCPlatformCV::ClearFontCache();
        TCvMiniVecDraw::DestroyInstance();
        TFontCache::Instance().Clear();
        RendererTest::TearDown();
        Remove();
    }

    // A size x size sprite of one colour (0xAARRGGBB) made in memory, in the scene.
    std::shared_ptr<kxCSpriteCV> Square(int size, uint32_t argb, int layer, TVec2i at)
    {
        auto sprite = std::make_shared<kxCSpriteCV>();
        sprite->CreateFromTexture(size, size, layer);
        std::vector<unsigned char> rgba;
        // Each ARGB colour becomes four RGBA bytes, so kRed (0xFFFF0000) gives 255, 0, 0, 255, and
        // a 20 x 20 square fills 1600 bytes.
        for (int i = 0; i < size * size; ++i)
            rgba.insert(rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                                     uint8_t(argb >> 24)});
        // The byte count must match the size given to CreateFromTexture just above: four bytes for
        // each of size x size pixels.
        sprite->SetPixels(rgba.data(), rgba.size());
        sprite->SetPosition(at);
        sprite->AddToScene();
        return sprite;
    }

    std::vector<uint32_t> DrawScene()
    {
        // EXPECT rather than ASSERT, so the back buffer is still read when a pass fails to begin;
        // the test then fails on the pixels it compares.
        EXPECT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBlack, 1.0f, 0);
        EXPECT_TRUE(renderer->Begin2d());
        scene.Draw();
        renderer->End2d();
        renderer->EndDraw(true);
        return test::ReadBackBuffer(*DxGetDevice());
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        // An empty read-back gives 0, which matches none of the colours, so a failed read-back
        // shows up as a mismatch instead of an out-of-range index. x and y are not checked and
        // must lie inside kWidth x kHeight.
        return pixels.empty() ? 0 : pixels[size_t(y) * kWidth + x];
    }

    kxCSceneCV scene;
    kxCTextureManager textures;
};

TEST_F(FrameworkPixels, SpritesDrawInLayerOrderAroundTheirCentres)
{
    // Blue on the higher layer is added first; red overlaps it from the left.
    const auto blue = Square(20, kBlue, 2, {110, 100});
    // Positions are centres: red, 20 wide at x 100, covers 90..109, and blue at x 110 covers
    // 100..119, so the two overlap on 100..109. There blue shows although it was added first,
    // because its layer is higher.
    const auto red = Square(20, kRed, 1, {100, 100});
    const std::vector<uint32_t> pixels = DrawScene();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(At(pixels, 91, 100), kRed);
    EXPECT_EQ(At(pixels, 105, 100), kBlue) << "the higher layer covers the lower";
    EXPECT_EQ(At(pixels, 119, 109), kBlue);
    EXPECT_EQ(At(pixels, 89, 100), kBlack) << "red covers 90..109 around x 100";
    EXPECT_EQ(At(pixels, 120, 100), kBlack);
    EXPECT_EQ(At(pixels, 95, 89), kBlack);
    // Rows follow the same rule: the red square spans y 90..109, so row 89 stays black and row 90
    // is its top edge.
    EXPECT_EQ(At(pixels, 95, 90), kRed);
}

TEST_F(FrameworkPixels, APieceOfATexturePageShowsOnlyItsRectangle)
{
    // A 32 x 32 page: red left half, green top right, blue bottom right.
    std::vector<uint32_t> page(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            page[y * 32 + x] = x < 16 ? kRed : y < 16 ? kGreen : kBlue;
    ASSERT_TRUE(SavePngImage("user:page.png", page.data(), 32, 32, 32 * 4));
    std::filesystem::create_directories(mRoot / "assets/levels");
    // The PNG is written through the user: path and then moved on disk into the assets tree before
    // Index runs.
    std::filesystem::rename(mRoot / "user/page.png", mRoot / "assets/levels/page.png");
    // The list's first line names the page; each later line gives a name and a rectangle x y w h.
    // lid.png (16 0 16 16) is the green top-right quarter, and base.png is the blue quarter under
    // it.
    Write("assets/levels/page.txt", "levels/page.png\nlid.png 16 0 16 16\nbase.png 16 16 16 16\n");
    Index();
    ASSERT_TRUE(textures.LoadSubTextures("levels/page.txt"));

    auto lid = std::make_shared<kxCSpriteCV>();
    lid->Load("lid.png", 0);
    lid->SetPosition({200, 200});
    lid->AddToScene();
    const std::vector<uint32_t> pixels = DrawScene();
    EXPECT_EQ(At(pixels, 200, 200), kGreen);
    // lid is 16 x 16 centred at (200, 200), so it covers 192..207 on both axes; 191 and 208 fall
    // just outside.
    EXPECT_EQ(At(pixels, 192, 192), kGreen);
    EXPECT_EQ(At(pixels, 207, 207), kGreen);
    EXPECT_EQ(At(pixels, 191, 200), kBlack);
    EXPECT_EQ(At(pixels, 208, 200), kBlack);
    EXPECT_EQ(At(pixels, 200, 208), kBlack) << "the blue quarter below stays out";
}

TEST_F(FrameworkPixels, AnUnfilteredSpriteKeepsItsTexelsSharpWhenScaledUp)
{
    // A 2 x 2 checker, red and blue, drawn 16 times its size: 32 x 32 around (300, 300).
    auto checker = std::make_shared<kxCSpriteCV>();
    checker->CreateFromTexture(2, 2, 0);
    // Row by row, the texels are red, blue, then blue, red. At scale 16 the sprite covers
    // 284..315, and each texel is 16 pixels wide, so the colours change at x 300.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
    checker->SetPixels(rgba, sizeof(rgba));
    checker->SetPosition({300, 300});
    checker->SetScale(16.0f);
    checker->AddToScene();

    checker->SetFiltered(false);
    std::vector<uint32_t> pixels = DrawScene();
    EXPECT_EQ(At(pixels, 297, 297), kRed) << "unfiltered: each texel one colour";
    EXPECT_EQ(At(pixels, 302, 297), kBlue);

    checker->SetFiltered(true);
    pixels = DrawScene();
    // (297, 297) lies three pixels inside the red texel, near the border where filtering mixes in
    // its blue neighbours.
    const uint32_t mixed = At(pixels, 297, 297);
    EXPECT_NE(mixed, kRed) << "filtered: the texels blend near their border";
    EXPECT_NE(mixed & 0xFFu, 0u) << "some blue in the red texel";

    // A sprite made anew by a load keeps the choice.
    checker->SetFiltered(false);
    checker->CreateFromTexture(2, 2, 0);
    // The texture is recreated after the filter is set, to show that the filter choice survives on
    // the new engine sprite.
    EXPECT_EQ(checker->GetEngineSprite()->mLocal.textureFilter, TDrawSpec::kFilterSharp);
}

TEST_F(FrameworkPixels, TextIsPlacedByItsBoxsCentreWhateverItsAlignment)
{
    const std::shared_ptr<kxIFont> font = kxCPlatformCV::GetFont("fonts/list.ttf", 20);
    std::vector<std::shared_ptr<kxITextSprite>> texts;
    for (int alignment : {0, 1, 2})
    {
        auto text = kxCPlatformCV::CreateTextSprite(TextSpriteDesc(
            font, "Wide", kxCPlatformCV::CreateColour(1, 1, 1, 1), 0, 0, 200, 40, alignment));
        text->SetPosition({320, 100 + 100 * alignment});
        text->AddToScene();
        texts.push_back(text);
    }
    const std::vector<uint32_t> pixels = DrawScene();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    for (int alignment : {0, 1, 2})
    {
        int left = kWidth, right = -1;
        const int row = 100 + 100 * alignment;
        // Each text is looked for within 30 rows of its centre row; any pixel with red, green or
        // blue above zero counts as drawn.
        for (int y = row - 30; y < row + 30; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((At(pixels, x, y) & 0x00FFFFFFu) != 0)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "alignment " << alignment << " drew nothing";
        EXPECT_GE(left, 220) << alignment;
        EXPECT_LE(right, 420) << alignment;
        if (alignment == 0)
        {
            // Left-aligned text must start within 6 pixels of the box's left edge at 220.
            EXPECT_LE(left, 226) << "left-aligned text starts at the box's left edge";
        }
        if (alignment == 1)
        {
            // Centred text must have its drawn extent's midpoint within 4 pixels of 320.
            EXPECT_NEAR((left + right) / 2.0, 320.0, 4.0);
        }
        if (alignment == 2)
        {
            // Right-aligned text must end within 8 pixels of the box's right edge at 420.
            EXPECT_GE(right, 412) << "right-aligned text ends at the box's right edge";
        }
    }
}

TEST_F(FrameworkPixels, HitTestsSeeTheHolesOfThePicture)
{
    // 8 x 8: the left half opaque, the right half a hole.
    auto sprite = std::make_shared<kxCSpriteCV>();
    sprite->CreateFromTexture(8, 8, 0);
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            rgba.insert(rgba.end(), {255, 255, 255, uint8_t(x < 4 ? 255 : 0)});
    sprite->SetPixels(rgba.data(), rgba.size());
    // The 8 x 8 sprite centred at x 100 covers 96..103; 96..99 are opaque and 100..103 are
    // transparent.
    sprite->SetPosition({100, 100});
    EXPECT_FALSE(sprite->HitTest({97, 100}, 128, false)) << "not in a scene";
    sprite->AddToScene();
    EXPECT_TRUE(sprite->HitTest({97, 100}, 128, false));
    EXPECT_FALSE(sprite->HitTest({102, 100}, 128, false)) << "the hole";
    // With a threshold of 128 the transparent half misses; with -1 only the sprite's box counts,
    // so x 102 hits and x 105, past 103, does not.
    EXPECT_TRUE(sprite->HitTest({102, 100}, -1, false)) << "bounds alone";
    EXPECT_FALSE(sprite->HitTest({105, 100}, -1, false));
}

TEST_F(FrameworkPixels, AMovieHidesTheSpritesUntilItIsCleared)
{
    const auto red = Square(20, kRed, 0, {50, 50});
    SilentMovie movie;
    // The scene is given the address of a local movie; the override is cleared at 242 while the
    // movie still exists.
    scene.SetDrawOverride(&movie);
    std::vector<uint32_t> pixels = DrawScene();
    EXPECT_EQ(movie.draws, 1);
    // While the override is set, the scene's sprites are not drawn, yet they stay in the scene.
    EXPECT_EQ(At(pixels, 50, 50), kBlack);
    EXPECT_TRUE(red->IsInScene());
    scene.ClearDrawOverride();
    pixels = DrawScene();
    EXPECT_EQ(movie.draws, 1);
    EXPECT_EQ(At(pixels, 50, 50), kRed);

    // An empty scene draws nothing and does not fail.
    red->RemoveFromScene();
    EXPECT_EQ(At(DrawScene(), 50, 50), kBlack);
}

} // namespace
} // namespace TS50::rendertest
