// Animated textures and the texture atlas on the fake device: frame proxies named "name[i]",
// registration and frame selection at the edges, name options, atlas pages with duplicate
// frames and turned images, oversized images, and builds that are stopped or cannot make a
// page.
#include "tests/core/render/TextureTestSupport.h"

#include "FixturePixels.h"
#include "core/files/AssetParameters.h"
#include "core/files/TAssetManager.h"
#include "core/files/TLoader.h"
#include "core/render/TAnimatedTexture.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TRendererData.h"
#include "core/render/TSurfaceTexture.h"
#include "core/render/TTextureAtlas.h"
#include "core/render/TTextureTracker.h"

#include <gtest/gtest.h>

#include <fstream>

namespace TS50
{
namespace
{

using namespace imagefixtures;

// Four frames of the 6 x 4 image; the third repeats the first.
const char* const kSheetXml = R"(<anim name="sheet">
  <img w="6" h="4" name="sheet.png"/>
  <framelist>
    <frame x="0" y="0" w="2" h="4" regx="1" regy="2"/>
    <frame x="2" y="0" w="2" h="4" alpha="0.5"/>
    <frame x="0" y="0" w="2" h="4"/>
    <frame x="4" y="1" w="2" h="3" regx="3" regy="1"/>
  </framelist>
</anim>)";

uint32_t Packed(const TRgba& p)
{
    return uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
}

class AnimatedTexture : public FakeTextureTest
{
protected:
    void SetUp() override
    {
        FakeTextureTest::SetUp();
        Place("rgba.png", "sheet.png");
        std::ofstream(root / "sheet.xml") << kSheetXml;
    }
    TString Sheet(const char* options = "") const
    {
        return TString((Name("sheet.xml") + options).c_str());
    }
    TString Frame(int i) const
    {
        return TString((Name("sheet.xml") + "[" + std::to_string(i) + "]").c_str());
    }

    // The page pixel at (x, y) of an image placed at rect, turned when rotated; (x, y) are in
    // the unturned image of width w.
    static uint32_t PagePixel(const std::shared_ptr<TProxyTexture>& proxy, int x, int y, int w)
    {
        const TRect& r = proxy->GetPixelRect();
        const int px = proxy->IsRotated() ? r.left + y : r.left + x;
        const int py = proxy->IsRotated() ? r.top + w - 1 - x : r.top + y;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(proxy->GetParent()->Lock(&pixels, &pitch, kLockReadOnly));
        const uint32_t value = pixels ? pixels[py * pitch + px] : 0;
        proxy->GetParent()->Unlock();
        return value;
    }

    TAssetManager manager;
};

TEST_F(AnimatedTexture, FramesAreProxiesUnderIndexedNames)
{
    std::shared_ptr<TAnimatedTexture> anim = TAnimatedTexture::Get(Sheet("?alpha"), true);
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(TAnimatedTexture::Get(Sheet("?alpha"), false), anim);
    ASSERT_EQ(anim->GetFrameCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        auto proxy = AsProxyTexture(manager.FindAsset(Frame(i)));
        ASSERT_TRUE(proxy) << i;
        EXPECT_EQ(proxy->GetPixelRect(), anim->GetFrameRect(i));
    }
    EXPECT_TRUE(anim->GetAnimation("main"));
    EXPECT_FALSE(anim->GetAnimation("none"));
    EXPECT_EQ(anim->GetName(), Sheet("?alpha"));
    EXPECT_TRUE(anim->HasAlpha());

    struct Case
    {
        int32_t index, regx, regy;
        TRect rect;
    };
    const Case cases[] = {{0, 1, 2, TRect(0, 0, 2, 4)},
                          {3, 3, 1, TRect(4, 1, 6, 4)},
                          {-1, 0, 0, TRect(0, 0, 0, 0)},
                          {4, 0, 0, TRect(0, 0, 0, 0)},
                          {99, 0, 0, TRect(0, 0, 0, 0)}};
    for (const Case& c : cases)
    {
        int32_t x = -5, y = -5;
        anim->GetFrameRegistration(c.index, &x, &y);
        EXPECT_EQ(x, c.regx) << c.index;
        EXPECT_EQ(y, c.regy) << c.index;
        EXPECT_EQ(anim->GetFrameRect(c.index), c.rect) << c.index;
    }

    anim->SetCurrentFrame(3);
    EXPECT_EQ(anim->GetWidth(), 2);
    EXPECT_EQ(anim->GetHeight(), 3);
    EXPECT_EQ(anim->GetCurrentFrameTexture(), manager.FindAsset(Frame(3)));
    anim->SetCurrentFrame(4); // out of range: ignored
    EXPECT_EQ(anim->GetCurrentFrame(), 3);
    anim->SetCurrentFrame(-1);
    EXPECT_EQ(anim->GetWidth(), 0);
    EXPECT_FALSE(anim->GetCurrentFrameTexture());
}

// The renderer and the texture tracker see an animated texture as its current frame: a proxy
// on the sheet, so frames of one sheet share a batch; a frame out of range draws untextured.
TEST_F(AnimatedTexture, RendererAndTrackerResolveTheCurrentFrame)
{
    std::shared_ptr<TAnimatedTexture> anim = TAnimatedTexture::Get(Sheet(), true);
    ASSERT_TRUE(anim);
    TRendererData data(nullptr);
    anim->SetCurrentFrame(1);
    const std::shared_ptr<TTexture> frame1 = data.SetTexture(anim);
    EXPECT_EQ(frame1, manager.FindAsset(Frame(1)));
    const std::shared_ptr<TProxyTexture> proxy = AsProxyTexture(frame1);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(data.lastSource, proxy->GetParent());
    EXPECT_EQ(TTextureTracker::Resolve(anim), proxy->GetParent());

    anim->SetCurrentFrame(-1);
    EXPECT_FALSE(data.SetTexture(anim));
    EXPECT_FALSE(data.lastSource);
    EXPECT_FALSE(TTextureTracker::Resolve(anim));
}

TEST_F(AnimatedTexture, NameOptions)
{
    EXPECT_FALSE(TAnimatedTexture::Get(TString(Name("missing.xml").c_str()), true));
    EXPECT_FALSE(TAnimatedTexture::Get(Sheet("?mask=nothere.png"), true));

    std::shared_ptr<TAnimatedTexture> lazy = TAnimatedTexture::Get(Sheet("?proxyload"), false);
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->GetLoadState(), TAsset::kNotLoaded);
    EXPECT_EQ(lazy->GetFrameCount(), 4); // loads on first use, without frame textures
    EXPECT_FALSE(lazy->GetCurrentFrameTexture());
    EXPECT_EQ(lazy->GetWidth(), 2);

    Place("rgba.png", "other.png");
    std::shared_ptr<TAnimatedTexture> flagged =
        TAnimatedTexture::Get(Sheet("?keepsurface,norotate,image=other.png"), true);
    ASSERT_TRUE(flagged);
    EXPECT_TRUE(flagged->GetData().keepSurface);
    EXPECT_TRUE(flagged->IsNoRotate());
    EXPECT_EQ(StripAssetParameters(flagged->GetData().imageName), TString("other.png"));
    EXPECT_TRUE(flagged->GetData().sourceTexture);
}

TEST_F(AnimatedTexture, AtlasPacksImagesAndSharesDuplicateFrames)
{
    const std::string tall = Place("onewide.png", "tall.png");
    const std::string small = Place("rgba.png", "small.png");
    const std::string wide = Place("wide.png", "wide.png");
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
    EXPECT_EQ(
        manager.FindAsset(TString::Format(
            "atlas:%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(atlas.get())))),
        atlas);
    atlas->AddImage(Sheet());
    atlas->AddImage(TString(tall.c_str()));
    atlas->AddImage(TString(small.c_str()));
    atlas->AddImage(TString(wide.c_str())); // wider than any page: left out
    atlas->Load(true);
    ASSERT_EQ(atlas->GetLoadState(), TAsset::kLoaded);
    EXPECT_FLOAT_EQ(atlas->GetProgress(), 1.0f);
    TTextureAtlasData& data = atlas->GetData();
    ASSERT_EQ(data.pages.size(), 1u);
    EXPECT_EQ(data.pageCopies.size(), 1u);
    EXPECT_TRUE(data.pending.empty());
    EXPECT_TRUE(data.duplicates.empty());

    // Frames 0 and 2 share one rectangle; each frame name has its proxy.
    auto f0 = AsProxyTexture(manager.FindAsset(Frame(0)));
    auto f2 = AsProxyTexture(manager.FindAsset(Frame(2)));
    ASSERT_TRUE(f0 && f2);
    EXPECT_NE(f0, f2);
    EXPECT_EQ(f0->GetPixelRect(), f2->GetPixelRect());
    EXPECT_EQ(f0->GetParent(), data.pages[0]);
    EXPECT_EQ(data.proxies.size(), 6u); // four frames and two images

    // The animation adopted the page proxies.
    std::shared_ptr<TAnimatedTexture> anim = data.finishedAnimations.at(0);
    anim->SetCurrentFrame(2);
    EXPECT_EQ(anim->GetCurrentFrameTexture(), f2);

    // Every placed image holds its own pixels, turned or not; the tall image is turned.
    auto tallProxy = AsProxyTexture(TTexture::Get(TString(tall.c_str())));
    auto smallProxy = AsProxyTexture(TTexture::Get(TString(small.c_str())));
    ASSERT_TRUE(tallProxy && smallProxy);
    EXPECT_TRUE(tallProxy->IsRotated());
    EXPECT_FALSE(manager.FindAsset(TString(wide.c_str())) &&
                 AsProxyTexture(manager.FindAsset(TString(wide.c_str()))));
    for (int y = 0; y < kOneWideH; ++y)
        EXPECT_EQ(PagePixel(tallProxy, 0, y, 1), Packed(OneWide(0, y))) << y;
    for (int y = 0; y < kRgbaH; ++y)
        for (int x = 0; x < kRgbaW; ++x)
            EXPECT_EQ(PagePixel(smallProxy, x, y, kRgbaW), Packed(Rgba(x, y))) << x << "," << y;
    auto f3 = AsProxyTexture(manager.FindAsset(Frame(3)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(PagePixel(f3, x, y, 2), Packed(Rgba(4 + x, 1 + y)));

    // A reset brings the page back from its copy.
    data.pages[0]->OnDeviceLost();
    atlas->OnDeviceLost();
    atlas->OnDeviceReset();
    EXPECT_EQ(PagePixel(smallProxy, 5, 3, kRgbaW), Packed(Rgba(5, 3)));
}

TEST_F(AnimatedTexture, AtlasBuildStopsWithTheLoaderAndGivesUpOnPages)
{
    const std::string small = Place("rgba.png", "small.png");
    {
        std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("stopped");
        atlas->AddImage(TString(small.c_str()));
        TLoader loader;
        loader.RequestStop();
        EXPECT_FALSE(atlas->GetData().Process());
        EXPECT_TRUE(atlas->GetData().pages.empty());
    }

    // Page creation is retried a bounded number of times, then the build fails.
    for (uint32_t failures : {3u, 100000u})
    {
        std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create("");
        atlas->AddImage(TString(small.c_str()));
        for (const auto& texture : atlas->GetData().textures)
            texture->LoadNow();
        device->Faults().FailNextResources(GFX_ERR_OUTOFVIDEOMEMORY, failures);
        const bool built = atlas->GetData().Process();
        device->Faults().FailNextResources(GFX_ERR_OUTOFVIDEOMEMORY, 0);
        EXPECT_EQ(built, failures < 100u) << failures;
        EXPECT_EQ(atlas->GetData().pages.size(), built ? 1u : 0u);
    }
}

} // namespace
} // namespace TS50
