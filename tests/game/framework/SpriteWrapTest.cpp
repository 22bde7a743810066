// Framework textures, the texture manager and the sprite wrappers on the fake graphics
// device: sizes, rectangles, uploads, lookups, purges, texture pages, transforms, the text
// position rule, zoom and the scene's membership rules.

#include "FrameworkTestSupport.h"
#include "TextureTestSupport.h"

#include "core/files/ImageFiles.h"
#include "core/files/TAssetManager.h"
#include "core/render/TTexture.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/wrappers/kxCAnimatingSpriteCV.h"
#include "game/framework/wrappers/kxCParticleSpriteCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSceneCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"
#include "game/framework/wrappers/kxCTextSpriteCV.h"

#include <cmath>

namespace TS50
{
namespace
{

// Fixture that runs each test against the fake graphics device with a scratch folder, and installs
// its own texture manager as the global one for the test's length.
class SpriteWrap : public FakeTextureTest, public frameworktest::ScratchFolder
{
protected:
    // The fake device comes up first, then the scratch folder, and the global manager pointer
    // last, so code under test finds every piece before the test body runs.
    void SetUp() override
    {
        FakeTextureTest::SetUp();
        Make();
        gTextureManager = &mManager;
    }
    // Teardown runs in the reverse order of setup: the global pointer and the game scene are
    // cleared before the folder goes, so nothing later still reaches this fixture's manager or a
    // scene from the test.
    void TearDown() override
    {
        gTextureManager = nullptr;
        SetGameScene(nullptr);
        Remove();
        FakeTextureTest::TearDown();
    }

    // An opaque white image of that size under assets/.
    void WriteImage(const std::string& name, int width, int height)
    {
        // Written on the user side, where the file layer writes, then moved into the assets.
        std::vector<uint32_t> pixels(size_t(width) * height, 0xFFFFFFFFu);
        // The row pitch passed is width * 4 bytes, one 32-bit pixel per column.
        ASSERT_TRUE(SavePngImage("user:image.png", pixels.data(), width, height, width * 4));
        const std::filesystem::path path = mRoot / "assets" / name;
        std::filesystem::create_directories(path.parent_path());
        // Tests call Index() only after every file is written and before any load.
        std::filesystem::rename(mRoot / "user" / "image.png", path);
    }

    // Returns the engine sprite's local matrix. The tests below read m[0].x and m[1].y as the
    // scaled axes and m[2].x as the x translation.
    static const TMat3& Matrix(const kxCSpriteCV& sprite)
    {
        return sprite.GetEngineSprite()->mLocal.transform;
    }

    // Each test gets a fresh manager, so preloads and page entries never carry over from one test
    // to the next.
    kxCTextureManager mManager;
};

TEST_F(SpriteWrap, TexturesWholeMissingAndCutFromAPage)
{
    WriteImage("page.png", 64, 32);
    Index();
    const kxCTexturePtr page = kxCTextureCV::Create("page.png");
    EXPECT_EQ(page->GetWidth(), 64);
    EXPECT_EQ(page->GetHeight(), 32);
    ASSERT_TRUE(page->GetEngineTexture());

    // A piece reports its own rectangle but draws from the page's engine texture, so no pixels are
    // copied.
    const kxCTexturePtr piece = kxCTextureCV::Create(page, 10, 20, 30, 40);
    EXPECT_EQ(
        std::vector<int>({piece->GetX(), piece->GetY(), piece->GetWidth(), piece->GetHeight()}),
        std::vector<int>({10, 20, 30, 40}));
    EXPECT_EQ(piece->GetEngineTexture(), page->GetEngineTexture());

    // A missing file still yields a texture object, with zero size and no engine texture, and the
    // failure is written to the log.
    const kxCTexturePtr missing = kxCTextureCV::Create("nowhere.png");
    EXPECT_EQ(missing->GetWidth(), 0);
    EXPECT_EQ(missing->GetHeight(), 0);
    EXPECT_FALSE(missing->GetEngineTexture());
    EXPECT_NE(LogText().find("the image nowhere.png could not be loaded"), std::string::npos);
}

TEST_F(SpriteWrap, UploadedPixelsAreStoredAlphaRedGreenBlueRowByRow)
{
    // A texture made from a size alone owns an engine texture and so can take uploads.
    const kxCTexturePtr texture = kxCTextureCV::Create(3, 2);
    ASSERT_TRUE(texture->GetEngineTexture());
    std::vector<unsigned char> rgba(3 * 2 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i + 1);
    // The upload must supply exactly width * height * 4 bytes. Here that is 3 * 2 * 4 = 24 bytes,
    // so 23 bytes are refused.
    EXPECT_FALSE(texture->UploadPixels(rgba.data(), rgba.size() - 1)) << "one byte short";
    ASSERT_TRUE(texture->UploadPixels(rgba.data(), rgba.size()));

    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(texture->GetEngineTexture()->Lock(&pixels, &pitch, kLockReadOnly));
    // The first pixel's bytes 1,2,3,4 arrive as R,G,B,A and are stored with alpha in the top byte:
    // 0x04, 0x01, 0x02, 0x03.
    EXPECT_EQ(pixels[0], 0x04010203u);
    // The third pixel takes bytes 9..12 (R=9, G=10, B=11, A=12), which gives 0x0C090A0B.
    EXPECT_EQ(pixels[2], 0x0C090A0Bu);
    // The pointer is a uint32_t*, so pitch is used here as a count of pixels. Its first pixel
    // holds bytes 13..16.
    EXPECT_EQ(pixels[pitch], 0x100D0E0Fu) << "the second row starts at the pitch";
    texture->GetEngineTexture()->Unlock();

    // A rectangle of a page owns no pixels.
    EXPECT_FALSE(kxCTextureCV::Create(texture, 0, 0, 1, 1)->UploadPixels(rgba.data(), rgba.size()));
}

// The manager checks level page entries before its own preloads. A purge forgets the level entries
// and the loaded files but keeps the preloads.
TEST_F(SpriteWrap, TheManagerPrefersTheLevelsTexturesAndForgetsThemOnPurge)
{
    WriteImage("gui/a.png", 8, 8);
    WriteImage("levels/page.png", 64, 64);
    // A page list names the page image on its first line; each later line gives a name followed by
    // x, y, width and height. CRLF line ends are accepted.
    Write("assets/levels/page.txt",
          "levels/page.png\r\ngui/a.png 1 2 3 4\r\nkey.png 8 8 16 16\r\n");
    Index();

    // A preload of a name that is already held keeps the existing texture.
    mManager.Preload("gui/a.png");
    const kxCTexturePtr preloaded = mManager.GetTexture("gui/a.png");
    EXPECT_EQ(preloaded->GetWidth(), 8);
    mManager.Preload("gui/a.png");
    EXPECT_EQ(mManager.GetTexture("gui/a.png"), preloaded) << "a second preload keeps the first";

    // After this call, gui/a.png resolves to the 3x4 cut at (1,2) of the page, and no longer to
    // the preloaded 8x8 file.
    ASSERT_TRUE(mManager.LoadSubTextures("levels/page.txt"));
    const kxCTexturePtr piece = mManager.GetTexture("gui/a.png");
    EXPECT_NE(piece, preloaded) << "the level's entry wins";
    EXPECT_EQ(piece->GetWidth(), 3);
    const kxCTexturePtr key = mManager.GetTexture("key.png");
    EXPECT_EQ(key->GetEngineTexture(), piece->GetEngineTexture()) << "pieces share the page";

    const kxCTexturePtr loaded = mManager.GetTexture("levels/page.png");
    EXPECT_EQ(mManager.GetTexture("levels/page.png"), loaded);
    // After the purge, gui/a.png falls back to the preload, and the page file is loaded again as a
    // new object on its next lookup.
    mManager.Purge();
    EXPECT_EQ(mManager.GetTexture("gui/a.png"), preloaded);
    EXPECT_NE(mManager.GetTexture("levels/page.png"), loaded);
    EXPECT_EQ(loaded->GetWidth(), 64) << "a holder keeps its texture after the purge";

    EXPECT_FALSE(mManager.LoadSubTextures("levels/none.txt"));
}

// The sprite keeps its own position, size, rotation and scale, and rebuilds the engine matrix from
// them on every change. Settings made before a load therefore take effect once the load happens.
TEST_F(SpriteWrap, ImageSpritesRebuildTheirPlacementFromTheirOwnFields)
{
    WriteImage("box.png", 32, 16);
    Index();
    kxCSpriteCV sprite;
    sprite.SetPosition({5, 5});
    sprite.SetWidth(64);
    // Scale is target size divided by image size, so without an image the scale stays at 1.
    EXPECT_EQ(sprite.GetScaleX(), 1.0f) << "nothing to measure before a load";
    EXPECT_FALSE(sprite.IsInScene());
    EXPECT_FALSE(sprite.HitTest({5, 5}, -1, true));
    // Everything else on a sprite without an engine sprite does nothing either.
    const unsigned char pixel[4] = {1, 2, 3, 4};
    sprite.SetLayer(2);
    sprite.SetColour(kxCPlatformCV::CreateColour(1, 1, 1, 1));
    sprite.SetVisible(false);
    sprite.RemoveFromScene();
    sprite.SetSourceRect(0, 0, 1, 1);
    sprite.SetPixels(pixel, sizeof pixel);
    sprite.SwapTextures(std::make_shared<kxCSpriteCV>());
    sprite.Rotate(1.0f);
    sprite.SetRotation(0.0f);
    EXPECT_EQ(sprite.GetLayer(), 0);
    EXPECT_FALSE(sprite.IsVisible());

    // The second argument becomes the engine sprite's layer. The whole 32x16 image becomes the
    // source rectangle.
    sprite.Load("box.png", 3);
    const TSpritePtr& engine = sprite.GetEngineSprite();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->mLayer, 3);
    EXPECT_TRUE(engine->mLocal.flags & kDrawSourceRect);
    EXPECT_EQ(engine->mLocal.sourceRect.right, 32);
    EXPECT_EQ(Matrix(sprite).m[2].x, 5.0f) << "the place set before the load holds";

    // Width 64 over the 32-pixel image gives scale x 2. Height 8 over 16 gives scale y 0.5.
    sprite.SetPosition({100, 50});
    sprite.SetWidth(64);
    EXPECT_EQ(sprite.GetScaleX(), 2.0f);
    EXPECT_EQ(sprite.GetScaleY(), 1.0f);
    sprite.SetHeight(8);
    EXPECT_EQ(sprite.GetScaleY(), 0.5f);
    EXPECT_EQ(Matrix(sprite).m[0].x, 2.0f);
    EXPECT_EQ(Matrix(sprite).m[1].y, 0.5f);
    EXPECT_EQ(Matrix(sprite).m[2].x, 100.0f);

    // SetRotation then Rotate adds up to pi. Since cos(pi) = -1, the diagonal turns into -2 and
    // -0.5.
    sprite.SetRotation(float(M_PI / 2));
    sprite.Rotate(float(M_PI / 2));
    EXPECT_NEAR(Matrix(sprite).m[0].x, -2.0f, 1e-5);
    EXPECT_NEAR(Matrix(sprite).m[1].y, -0.5f, 1e-5);
    // A single scale replaces both axes. The rotation is kept, so m[0].x becomes 1.5 * cos(pi) =
    // -1.5.
    sprite.SetScale(1.5f);
    EXPECT_NEAR(Matrix(sprite).m[0].x, -1.5f, 1e-5);
    EXPECT_EQ(sprite.GetPosition(), TVec2i(100, 50));

    // Hit tests of the bounds: only in a scene unless asked.
    sprite.SetRotation(0);
    sprite.SetScale(1);
    // The last argument lets the bounds be tested even though the sprite is not in a scene.
    EXPECT_FALSE(sprite.HitTest({100, 50}, -1, false));
    EXPECT_TRUE(sprite.HitTest({100, 50}, -1, true));
    // At scale 1 the box is 32 wide, so a point 40 pixels right of the position misses.
    EXPECT_FALSE(sprite.HitTest({140, 50}, -1, true));

    // A picture that failed to load keeps the scale and draws nothing.
    kxCSpriteCV broken;
    // A failed load still creates an engine sprite, but it has nothing to draw. With zero size,
    // SetWidth cannot derive a scale.
    broken.Load("missing.png", 0);
    broken.SetWidth(64);
    EXPECT_EQ(broken.GetScaleX(), 1.0f);
    EXPECT_EQ(broken.GetWidth(), 0u);
    EXPECT_FALSE(broken.GetEngineSprite()->GetDrawable());
}

// Swapping exchanges the two sprites' textures, and each sprite's source rectangle and width
// follow its new texture.
TEST_F(SpriteWrap, SwappedSpritesShowEachOthersRectangles)
{
    WriteImage("page.png", 64, 64);
    Write("assets/page.txt", "page.png\na.png 0 0 8 8\nb.png 8 0 16 4\n");
    Index();
    ASSERT_TRUE(mManager.LoadSubTextures("page.txt"));
    auto a = std::make_shared<kxCSpriteCV>();
    auto b = std::make_shared<kxCSpriteCV>();
    a->Load("a.png", 0);
    b->Load("b.png", 0);
    // a takes b's 16x4 cut at x 8, so its source runs from left 8 to right 8 + 16 = 24. b takes
    // a's 8x8 cut, so its right edge is 8.
    a->SwapTextures(b);
    EXPECT_EQ(a->GetWidth(), 16u);
    EXPECT_EQ(a->GetEngineSprite()->mLocal.sourceRect.left, 8);
    EXPECT_EQ(a->GetEngineSprite()->mLocal.sourceRect.right, 24);
    EXPECT_EQ(b->GetEngineSprite()->mLocal.sourceRect.right, 8);
}

// The position read back differs from the one set by half the box width: minus for alignment 0,
// none for 1, plus for 2. With width 200 and x 512, that gives 412, 512 and 612.
TEST_F(SpriteWrap, TextSpritesArePlacedByTheirBoxsHorizontalCentre)
{
    const std::shared_ptr<kxIFont> font = kxCPlatformCV::GetFont("fonts/list.ttf", 20);
    const struct
    {
        int alignment;
        int anchorX;
    } cases[] = {{0, 412}, {1, 512}, {2, 612}};
    for (const auto& c : cases)
    {
        kxCTextSpriteCV text(TextSpriteDesc(font, "Label", kxCPlatformCV::CreateColour(1, 1, 1, 1),
                                            0, 0, 200, 40, c.alignment));
        // The engine alignment is the requested one with bit 4 added.
        EXPECT_EQ(text.GetEngineSprite()->GetAlignment(), c.alignment | 4);
        EXPECT_EQ(text.GetLayer(), 1);
        text.SetPosition({512, 300});
        EXPECT_EQ(text.GetPosition(), TVec2i(c.anchorX, 300)) << "alignment " << c.alignment;
        EXPECT_EQ(text.GetText(), TString("Label"));
    }
    kxCTextSpriteCV text(TextSpriteDesc(font, "x", nullptr, 0, 0, 101, 20, 0));
    text.SetAlignment(2);
    EXPECT_EQ(text.GetEngineSprite()->GetAlignment(), 2 | 4) << "the vertical centring stays";
    text.SetPosition({100, 0});
    // Width 101 halves to 50 in integer arithmetic, so 100 + 50 gives 150.
    EXPECT_EQ(text.GetPosition().x, 150) << "integer halving";
    kxCPlatformCV::ClearFontCache();
}

// Zoom scales the position about an origin and remembers the unzoomed place. Zooming back to 1
// restores that place, even if the position was set while zoomed.
TEST_F(SpriteWrap, ZoomingInAndBackReturnsAnAnimatedSpriteExactly)
{
    kxCAnimatingSpriteCV sprite("nowhere.xml", 2);
    EXPECT_FALSE(sprite.QueryMainTimeline());
    sprite.SetPosition({100, 50});
    // 100 * 2 + 5 = 205 and 50 * 2 + 0 = 100.
    sprite.SetZoom(2.0f, 5, 0);
    EXPECT_EQ(sprite.GetPosition(), TVec2i(205, 100));
    EXPECT_EQ(sprite.GetScale(), 2.0f);
    sprite.SetPosition({7, 7});
    sprite.SetZoom(1.0f, 0, 0);
    EXPECT_EQ(sprite.GetPosition(), TVec2i(100, 50)) << "measured from the first zoom's origin";
    EXPECT_EQ(sprite.GetScale(), 1.0f);
    EXPECT_EQ(sprite.GetEngineSprite()->mLocal.transform.m[0].x, 1.0f);
}

// Animation files load through the asset manager, as in the game.
class AnimatedSpriteWrap : public SpriteWrap
{
protected:
    // Declared so that animation files in this fixture load through an asset manager.
    TAssetManager manager;
};

// Both files share the same head: a 64x32 sheet, two 32x32 frames, and a main timeline whose first
// keyframe is named start.
TEST_F(AnimatedSpriteWrap, TheMainTimelineLoopsWhenItEndsInAJump)
{
    WriteImage("anims/sheet.png", 64, 32);
    const char* const head = R"(<anim name="a">
  <img w="64" h="32" name="sheet.png"/>
  <framelist><frame x="0" y="0" w="32" h="32"/><frame x="32" y="0" w="32" h="32"/></framelist>
  <timeline name="main" frametime="40">
    <keyframe frame="0" name="start"/>
)";
    // The loop ends with a keyframe that jumps back to start. The once file ends on a frame
    // keyframe.
    Write("assets/anims/loop.xml", std::string(head) + R"(<keyframe frame="1"/>
    <keyframe jumpto="start"/></timeline></anim>)");
    Write("assets/anims/once.xml", std::string(head) + R"(<keyframe frame="1"/>
    </timeline></anim>)");
    Index();
    const auto loop = kxCPlatformCV::CreateAnimatingSprite("anims/loop.xml", 0);
    const auto once = kxCPlatformCV::CreateAnimatingSprite("anims/once.xml", 0);
    EXPECT_TRUE(loop->QueryMainTimeline());
    EXPECT_FALSE(once->QueryMainTimeline()) << "its last keyframe only shows a frame";
    // The sprite's width is one frame's width, not the sheet's.
    EXPECT_EQ(loop->GetWidth(), 32u);
    EXPECT_TRUE(loop->IsPlaying()) << "plays main from the start";
    loop->Restart();
    EXPECT_EQ(loop->GetFrame(), 0);
}

// The scene holds the engine sprites of image, text and animated wrappers, and a wrapper's engine
// sprite leaves the root when the wrapper is destroyed.
TEST_F(SpriteWrap, SpritesJoinTheSceneByKindAndLeaveItWhenTheyGo)
{
    WriteImage("dot.png", 4, 4);
    Index();
    kxCSceneCV scene;
    SetGameScene(&scene);
    TSpriteList& children = scene.GetRoot()->Children();

    std::shared_ptr<kxISprite> image = kxCPlatformCV::CreateSprite();
    image->AddToScene();
    // Adding an image sprite that has no engine sprite yet leaves the root empty.
    EXPECT_EQ(children.Size(), 0u) << "nothing to add before a load";
    image->Load("dot.png", 2);
    image->AddToScene();
    auto text =
        kxCPlatformCV::CreateTextSprite(TextSpriteDesc(nullptr, "t", nullptr, 0, 0, 10, 10, 0));
    text->AddToScene();
    auto anim = kxCPlatformCV::CreateAnimatingSprite("none.xml", -1);
    scene.AddAnimatingSprite(anim.get());
    // The three children are the image, the text and the animation.
    EXPECT_EQ(children.Size(), 3u);
    // The animation's layer -1 sorts ahead of the text's layer 1 and the image's layer 2.
    EXPECT_EQ(children.Begin()->get(),
              static_cast<kxCAnimatingSpriteCV*>(anim.get())->GetEngineSprite().get())
        << "kept in layer order";
    EXPECT_TRUE(image->IsInScene());

    // A kind that does not match the sprite is ignored.
    scene.AddSprite(nullptr);
    scene.RemoveTextSprite(nullptr);

    // An engine sprite under another parent moves under the root.
    auto other = std::make_shared<kxCSpriteCV>();
    other->Load("dot.png", 0);
    // A stand-alone parent, used to check that AddSprite detaches the sprite from it.
    const TSpritePtr elsewhere = TSprite::Create(0);
    elsewhere->AddChild(other->GetEngineSprite());
    scene.AddSprite(other.get());
    EXPECT_EQ(other->GetEngineSprite()->mParent, scene.GetRoot().get());
    EXPECT_EQ(elsewhere->Children().Size(), 0u);

    // A particle sprite carries its emitter's place to the effect.
    auto sparkle = kxCPlatformCV::CreateParticleSprite("x = 1");
    sparkle->SetEmitterPosition({30, 40});
    EXPECT_EQ(sparkle->GetEmitterPosition(), TVec2i(30, 40));
    // Drawing recomputes the emitter from the sprite's place: the effect must stay put, not
    // jump to the screen's corner.
    static_cast<kxCParticleSpriteCV*>(sparkle.get())->GetEngineSprite()->Draw(TDrawSpec(), -1);
    EXPECT_EQ(sparkle->GetEmitterPosition(), TVec2i(30, 40));
    EXPECT_FALSE(sparkle->IsFinished());
    sparkle->AddToScene();
    EXPECT_TRUE(sparkle->IsInScene());
    // Destroying the particle sprite removes it from the scene.
    sparkle.reset();

    text->RemoveFromScene();
    EXPECT_FALSE(text->IsInScene());
    image.reset();
    other.reset();
    // Of the five engine sprites added, the text was removed and three wrappers were destroyed, so
    // only the animation remains.
    EXPECT_EQ(children.Size(), 1u) << "a framework sprite leaves the scene when it goes";
}

} // namespace
} // namespace TS50
