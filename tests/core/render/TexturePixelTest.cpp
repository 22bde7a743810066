// Textures drawn by the renderer on the OpenGL device, read back from a render target: PNG
// alpha at whole and half pixel positions, a JPEG with its mask, turned and mirrored draws,
// pixels edited through a lock, and named textures brought back from their files after the
// device was lost and reset.
#include "TextureTestSupport.h"

#include "FixturePixels.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Log.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "core/render/TAnimatedTexture.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TSurfaceTexture.h"
#include "core/render/TTextureAtlas.h"
#include "os/window/PlatMessage.h"
#include "tests/support/WindowedDeviceSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace TS50
{
namespace
{

using namespace imagefixtures;

// This is the side of the square render target that each test draws into and reads back. Pixel (x,
// y) of a read-back sits at index y * kTarget + x.
constexpr int kTarget = 64;

class TexturePixels : public FakeTextureTest
{
protected:
    void SetUp() override
    {
        // The texture data is told of no device before the device below is created.
        TDxTextureData::UseDevice(nullptr, nullptr);
        Place("rgba.png", "unused.png");
        // Logs go into the test root until TearDown passes null.
        SetLogDirectory(root.c_str());
        DxDestroyState();
        // Device errors reach a callback that shows nothing, so no dialog can stop a test.
        DxSetErrorBoxFunction([](PlatWindow, const std::string&, const std::string&) {});
        renderer = TRenderer::Instance();
        TDxDeviceSettings s = WindowedDeviceSettings(128, 128);
        // Multithreaded, as the engine makes it: the loader thread uploads in a context of its own.
        s.behaviorFlags |= GFX_CREATE_MULTITHREADED;
        // What the platform object does around a reset, for the textures.
        DxSetDeviceLostCallback(
            [](void*)
            {
                // The callbacks capture nothing and reach the manager through Instance, so they do
                // nothing while no TAssetManager exists.
                if (TAssetManager* manager = TAssetManager::Instance())
                    manager->OnDeviceLost();
            },
            nullptr);
        DxSetDeviceResetCallback(
            [](GfxDevice*, const GfxSurfaceDesc*, void*)
            {
                // The renderer handles the reset before the manager restores its textures.
                TRendererImpl::Instance()->OnDeviceEvent(kPhaseReset);
                if (TAssetManager* manager = TAssetManager::Instance())
                    manager->OnDeviceReset();
                return GFX_OK;
            },
            nullptr);
        // The 128 x 128 windowed device must come up, and texture formats must be chosen for it,
        // before any texture is created.
        ASSERT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_OK);
        ASSERT_TRUE(
            TDxTextureData::ChooseFormats(DxGetD3D(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8));
        // The renderer learns of the new device, its viewport is set to the full 128 x 128, and
        // its clip rectangle covers the same area.
        renderer->GetImpl()->OnDeviceEvent(kPhaseCreated);
        renderer->GetImpl()->ResetViewport(128, 128);
        renderer->SetValue("initcache", "1");
        renderer->PushClipRect(TRect(0, 0, 128, 128));
        target = TSurfaceTexture::Create(kTarget, kTarget, true, kTextureRenderTarget, true, true);
        ASSERT_TRUE(target);
    }

    void TearDown() override
    {
        // The target is released before the renderer is destroyed. Leftover window messages, apart
        // from a quit, are dispatched before the device state goes.
        target.reset();
        TRenderer::DestroyInstance();
        PlatMsg msg;
        while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
            if (msg.message != WM_QUIT)
                PlatDispatchMessage(&msg);
        DxDestroyState();
        DxSetErrorBoxFunction(nullptr);
        SetLogDirectory(nullptr);
        FakeTextureTest::TearDown();
    }

    // Clears the target to opaque black, draws, and reads the target back.
    template <class F> std::vector<uint32_t> Render(F draw)
    {
        // The fill writes to the target before the pass begins, so each Render starts from black
        // whatever an earlier draw left. The draw itself runs inside the target pass and the 2D
        // section.
        renderer->FillRect(TRect(0, 0, kTarget, kTarget), TColor(0, 0, 0, 1), target);
        EXPECT_TRUE(renderer->BeginRenderTarget(target));
        EXPECT_TRUE(renderer->Begin2d());
        draw();
        renderer->End2d();
        renderer->EndRenderTarget();
        return Read(target);
    }

    // Rows are copied at the texture's width and stepped by the pitch, which is counted in pixels,
    // so padding at the row ends is dropped. A failed lock gives an empty vector.
    static std::vector<uint32_t> Read(const std::shared_ptr<TSurfaceTexture>& t)
    {
        std::vector<uint32_t> out;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(t->Lock(&pixels, &pitch, kLockReadOnly));
        if (!pixels)
            return out;
        for (int32_t y = 0; y < t->GetHeight(); ++y)
            out.insert(out.end(), pixels + y * pitch, pixels + y * pitch + t->GetWidth());
        t->Unlock();
        return out;
    }

    static void Draw(const std::shared_ptr<TTexture>& t, float x, float y, int32_t flags = 0)
    {
        // kDrawUseOrigin is always added, and as the PNG test shows, texel (x, y) then lands at
        // pixel (x + x position, y + y position).
        TDrawSpec spec({x, y}, 1.0f, 1.0f, flags | kDrawUseOrigin);
        t->Draw(spec);
    }

    // Colour channels of two pixels agree within the tolerance.
    static void ExpectRgbNear(uint32_t got, uint32_t expected, int tolerance, const char* what,
                              int x, int y)
    {
        // Shifts 0, 8 and 16 compare blue, green and red. The alpha byte is not compared.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((expected >> shift) & 0xFF), tolerance)
                << what << " at " << x << "," << y << std::hex << ": got " << got << ", expected "
                << expected;
    }

    // This is a colour drawn with the given alpha over black: each channel becomes round(channel *
    // alpha / 255). For example, 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    static uint32_t Over(uint32_t rgb, uint32_t alpha)
    {
        auto c = [&](int shift) { return (((rgb >> shift) & 0xFF) * alpha + 127) / 255 << shift; };
        return c(16) | c(8) | c(0);
    }

    TRenderer* renderer = nullptr;
    std::shared_ptr<TSurfaceTexture> target;
};

TEST_F(TexturePixels, PngAlphaBlendsAtWholeAndHalfPixelPositions)
{
    const std::string file = Place("rgba.png", "item.png");
    auto item = TSurfaceTexture::Load(TString(file.c_str()), true);
    ASSERT_TRUE(item);
    std::vector<uint32_t> got = Render([&] { Draw(item, 10, 20); });
    for (int y = 0; y < kRgbaH; ++y)
        for (int x = 0; x < kRgbaW; ++x)
        {
            const TRgba p = Rgba(x, y);
            const uint32_t rgb = uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
            // A tolerance of 2 allows for rounding in the device's blend.
            ExpectRgbNear(got[(20 + y) * kTarget + 10 + x], Over(rgb, p.a), 2, "whole", x, y);
        }
    EXPECT_EQ(got[19 * kTarget + 10] & 0xFFFFFF, 0u) << "nothing above the image";

    // Half a pixel to the right, an opaque image: each pixel mixes two neighbouring texels.
    const std::string photoFile = Place("photo.jpg", "photo.jpg");
    auto photo = TSurfaceTexture::Load(TString(photoFile.c_str()), true);
    // The photo's own texels are read back first. At x offset 0.5, target pixel x takes texels x -
    // 1 and x equally, so the expected value is their mean rounded up: 100 and 103 give 102.
    const std::vector<uint32_t> texels = Read(photo);
    got = Render([&] { Draw(photo, 0.5f, 0); });
    for (int y : {3, 20})
        for (int x : {5, 30})
        {
            uint32_t mixed = 0;
            for (int shift : {0, 8, 16})
            {
                const uint32_t a = (texels[y * kPhotoW + x - 1] >> shift) & 0xFF;
                const uint32_t b = (texels[y * kPhotoW + x] >> shift) & 0xFF;
                mixed |= ((a + b + 1) / 2) << shift;
            }
            ExpectRgbNear(got[y * kTarget + x], mixed, 3, "half", x, y);
        }
}

TEST_F(TexturePixels, JpegTakesItsMaskAsAlpha)
{
    const std::string file = Place("photo.jpg", "hall.jpg");
    Place("photo.mask.png", "hall.mask.png");
    auto hall = TSurfaceTexture::Load(TString(file.c_str()), true);
    ASSERT_TRUE(hall && hall->HasAlpha());
    const std::vector<uint32_t> texels = Read(hall);
    std::vector<uint32_t> got = Render([&] { Draw(hall, 0, 0); });
    for (int y : {1, 17, 40})
        for (int x : {2, 33, 60})
        {
            const uint32_t texel = texels[y * kPhotoW + x];
            // The alpha byte of each texel equals the mask value, and the drawn pixel is the
            // texel's colour over black at that alpha.
            EXPECT_EQ(texel >> 24, PhotoMask(x, y));
            ExpectRgbNear(got[y * kTarget + x], Over(texel & 0xFFFFFF, PhotoMask(x, y)), 2,
                          "masked", x, y);
        }
}

TEST_F(TexturePixels, LockedEditsDrawTurnedAndMirrored)
{
    // A 4 x 2 picture of eight colours, written through a lock.
    auto t = TSurfaceTexture::Create(4, 2, false, kTexturePlain, true, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(t->Lock(&pixels, &pitch, kLockReadWrite));
    auto colour = [](int x, int y)
    { return 0xFF000000u | uint32_t(40 + 50 * x) << 16 | uint32_t(60 + 150 * y) << 8 | 0x20; };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * pitch + x] = colour(x, y);
    t->Unlock();

    std::vector<uint32_t> got = Render([&] { Draw(t, 8, 8); });
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            ExpectRgbNear(got[(8 + y) * kTarget + 8 + x], colour(x, y), 2, "plain", x, y);

    // Mirrored about the position (20, 20): texel x lands at 20 - 1 - x.
    got = Render([&] { t->DrawAt(20, 20, 1.0f, 1.0f, 0.0f, kDrawFlipX); });
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            ExpectRgbNear(got[(19 + y) * kTarget + 21 - x], colour(x, y), 2, "mirrored", x, y);

    // Turned a quarter round the position: each texel centre goes where the rotation sends it.
    const float turn = float(M_PI / 2);
    got = Render([&] { t->DrawAt(20, 20, 1.0f, 1.0f, turn, 0); });
    const TMat3 rotation = TMat3::Rotation(turn);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The texel centre is taken relative to the quad's centre (half of 4 x 2), turned, and
            // moved to (20, 20). The floor then picks the target pixel that centre falls in.
            const TVec2 p = TVec2(x + 0.5f - 2.0f, y + 0.5f - 1.0f) * rotation + TVec2(20, 20);
            const int px = int(std::floor(p.x));
            const int py = int(std::floor(p.y));
            ExpectRgbNear(got[py * kTarget + px], colour(x, y), 2, "turned", x, y);
        }
}

// A texture without alpha drawn at full opacity goes to the device with blending off: the
// frame must come out as it does blended, bit for bit. The same pixels in a texture with alpha
// (all 255) take the blended path; both are drawn over a picture, plain and tinted, at whole
// and half pixel positions.
TEST_F(TexturePixels, OpaqueTexturesDrawAsTheyDoBlended)
{
    // The pattern depends only on position and seed, and the alpha byte is always 255. So the
    // opaque and blended textures, which share seed 40503, hold identical pixels.
    auto filled = [](bool alpha, int w, int h, uint32_t seed)
    {
        auto t = TSurfaceTexture::Create(w, h, alpha, kTexturePlain, true, true);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(t->Lock(&pixels, &pitch, kLockWriteDiscard));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[y * pitch + x] =
                    0xFF000000u | ((uint32_t(x * 37 + y * 11) * seed) & 0xFFFFFF);
        t->Unlock();
        return t;
    };
    auto under = filled(true, 16, 16, 2654435761u);
    auto opaque = filled(false, 32, 32, 40503u);
    auto blended = filled(true, 32, 32, 40503u);
    const struct
    {
        float x, y;
        TColor tint;
    } cases[] = {
        {4, 4, TColor(1, 1, 1, 1)},
        {10.5f, 3.5f, TColor(1, 1, 1, 1)},
        {6, 9, TColor(0.5f, 0.8f, 0.3f, 1)},
    };
    for (const auto& c : cases)
    {
        // Both frames draw the same background twice and then the top texture at the case's
        // position and tint. Whole buffers are compared, so any difference anywhere fails.
        auto frame = [&](const std::shared_ptr<TSurfaceTexture>& top)
        {
            return Render(
                [&]
                {
                    Draw(under, 0, 0);
                    Draw(under, 20, 20);
                    TDrawSpec spec({c.x, c.y}, 1.0f, 1.0f, kDrawUseOrigin);
                    spec.color = c.tint;
                    top->Draw(spec);
                });
        };
        const std::vector<uint32_t> got = frame(opaque);
        EXPECT_EQ(got, frame(blended)) << c.x << "," << c.y;
    }
}

TEST_F(TexturePixels, TintsOutsideTheRangeSaturate)
{
    auto white = TSurfaceTexture::Create(4, 4, false, kTexturePlain, true, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(white->Lock(&pixels, &pitch, kLockWriteDiscard));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * pitch + x] = 0xFFFFFFFF;
    white->Unlock();
    std::vector<uint32_t> got = Render(
        [&]
        {
            TDrawSpec spec({4, 4}, 1.0f, 1.0f, kDrawUseOrigin);
            spec.color = TColor(1.5f, -0.25f, 0.5f, 1.0f); // would wrap to 127, 192, 127
            white->Draw(spec);
        });
    // Against white, red 1.5 saturates to 255, green -0.25 to 0, and blue 0.5 gives 127. Pixel (5,
    // 5) lies inside the 4 x 4 quad drawn at (4, 4).
    ExpectRgbNear(got[5 * kTarget + 5], 0xFF007F, 1, "tinted", 5, 5);
}

TEST_F(TexturePixels, NamedTexturesComeBackFromTheirFilesAfterAReset)
{
    TAssetManager manager;
    // Registered, so that the manager's device events reach the render target too.
    target = TSurfaceTexture::Create(kTarget, kTarget, true, kTextureRenderTarget, false, true);
    const std::string file = Place("rgba.png", "again.png");
    auto item = TSurfaceTexture::Load(TString(file.c_str()), true);
    ASSERT_TRUE(item);
    // kTextureKeepPixels keeps the written 2 x 2 of 0xFF30C060 through the reset. It is drawn at
    // (30, 30), so pixel (31, 31) checks it.
    auto kept = TSurfaceTexture::Create(2, 2, true, kTextureKeepPixels, false, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(kept->Lock(&pixels, &pitch, kLockReadWrite));
    pixels[0] = pixels[1] = pixels[pitch] = pixels[pitch + 1] = 0xFF30C060;
    kept->Unlock();
    const std::vector<uint32_t> before = Render(
        [&]
        {
            Draw(item, 0, 0);
            Draw(kept, 30, 30);
        });

    // The reset runs the callbacks set in SetUp: the manager's OnDeviceLost, then the renderer's
    // reset handler, then OnDeviceReset.
    ASSERT_EQ(DxResetD3DDevice(), GFX_OK);
    const std::vector<uint32_t> after = Render(
        [&]
        {
            Draw(item, 0, 0);
            Draw(kept, 30, 30);
        });
    EXPECT_TRUE(item->GetTextureData()->texture) << "reloaded from its file";
    // Pixel (5, 3) lies inside the image drawn from the file at (0, 0).
    EXPECT_EQ(after[3 * kTarget + 5], before[3 * kTarget + 5]);
    EXPECT_EQ(after[31 * kTarget + 31] & 0xFFFFFF, 0x30C060u);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace TS50

namespace TS50
{
namespace
{

TEST_F(TexturePixels, AnimatedTextureDrawsItsCurrentFrameAtItsRegistrationPoint)
{
    TAssetManager manager;
    Place("rgba.png", "sheet.png");
    // The sheet splits a 6 x 4 image into three frames, each with a registration point given by
    // regx and regy inside it. Frame 1 also has an opacity of 0.5.
    std::ofstream(root / "sheet.xml") << R"(<anim name="sheet"><img w="6" h="4" name="sheet.png"/>
  <framelist>
    <frame x="0" y="0" w="2" h="4" regx="1" regy="2"/>
    <frame x="2" y="0" w="2" h="4" regx="0" regy="0" alpha="0.5"/>
    <frame x="4" y="1" w="2" h="3" regx="3" regy="1"/>
  </framelist></anim>)";
    auto anim = TAnimatedTexture::Get(TString(Name("sheet.xml").c_str()), true);
    ASSERT_TRUE(anim);
    struct Case
    {
        int32_t frame;
        float x, y;        // the draw position, where the frame's registration point lands
        int left, top;     // where the frame's top-left lands
        int sx, sy, w, h;  // the frame in the image
        uint32_t alpha255; // the frame's opacity
    };
    // Frame 0 drawn at (11, 22) with registration (1, 2) has its top-left at (10, 20). Frame 2 at
    // (43, 21) with registration (3, 1) has it at (40, 20).
    const Case cases[] = {{0, 11, 22, 10, 20, 0, 0, 2, 4, 255},
                          {1, 30, 20, 30, 20, 2, 0, 2, 4, 128},
                          {2, 43, 21, 40, 20, 4, 1, 2, 3, 255}};
    std::vector<uint32_t> got = Render(
        [&]
        {
            for (const Case& c : cases)
            {
                anim->SetCurrentFrame(c.frame);
                // Each draw uses the frame set just before it, and all three are drawn in one
                // pass.
                anim->Draw(TDrawSpec({c.x, c.y}, 1.0f, 1.0f, 0));
            }
        });
    for (const Case& c : cases)
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                const TRgba p = Rgba(c.sx + x, c.sy + y);
                const uint32_t rgb = uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
                // The frame's opacity scales the texel's alpha before blending over black. For
                // example, 200 at 128 gives (25600 + 127) / 255 = 100.
                ExpectRgbNear(got[(c.top + y) * kTarget + c.left + x],
                              Over(rgb, (p.a * c.alpha255 + 127) / 255), 3, "frame", x, y);
            }
    EXPECT_EQ(got[19 * kTarget + 10] & 0xFFFFFF, 0u) << "nothing above the first frame";
}

TEST_F(TexturePixels, TurnedAtlasImageDrawsAsTheImageAlone)
{
    TAssetManager manager;
    const std::string tall = Place("onewide.png", "tall.png");
    const std::string small = Place("rgba.png", "small.png");
    // The atlas has an empty name. Packing tall.png with small.png places tall.png turned, and Get
    // by its path then returns the packed image, as the assertion checks.
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
    atlas->AddImage(TString(tall.c_str()));
    atlas->AddImage(TString(small.c_str()));
    atlas->Load(true);
    ASSERT_EQ(atlas->GetLoadState(), TAsset::kLoaded);
    std::shared_ptr<TTexture> packed = TTexture::Get(TString(tall.c_str()));
    ASSERT_TRUE(packed && packed->IsRotated());
    // Adding "?alpha" gives a different name, so the file loads as a separate texture outside the
    // atlas.
    auto alone = TSurfaceTexture::Load(TString((tall + "?alpha").c_str()), true);
    ASSERT_TRUE(alone);

    const std::vector<uint32_t> fromPage = Render([&] { Draw(packed, 7, 5); });
    const std::vector<uint32_t> fromFile = Render([&] { Draw(alone, 7, 5); });
    // The 12 x 16 area starting at the corner covers both images drawn at (7, 5).
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x)
            ExpectRgbNear(fromPage[y * kTarget + x], fromFile[y * kTarget + x], 1, "packed", x, y);
    // Pixel (7, 9) is texel (0, 4) of the image. It is checked against the fixture itself, so two
    // draws that were wrong in the same way would still fail.
    ExpectRgbNear(fromPage[(5 + 4) * kTarget + 7],
                  uint32_t(OneWide(0, 4).r) << 16 | uint32_t(OneWide(0, 4).g) << 8 |
                      OneWide(0, 4).b,
                  2, "pixel", 0, 4);
}

} // namespace
} // namespace TS50
