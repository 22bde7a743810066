// Texture names: resolving a name to its image file, registration with the asset manager,
// and proxies cut from a parent texture.
#include "tests/core/render/TextureTestSupport.h"

#include "core/files/TAssetManager.h"
#include "core/render/TNullTexture.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TSurfaceTexture.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

using TextureNames = FakeTextureTest;

TEST_F(TextureNames, ResolveFindsTheImageFileAndKeepsTheOptions)
{
    // Expected results are full paths as Place returns them. logo.bmp holds PNG data under another
    // extension. both.png and both.jpg exist side by side to show which extension wins.
    const std::string hall = Place("photo.jpg", "hall.jpg");
    Place("rgba.png", "logo.bmp");
    Place("rgba.png", "both.png");
    Place("photo.jpg", "both.jpg");
    struct Case
    {
        std::string name, resolved;
    } cases[] = {
        {Name("hall"), hall},
        {Name("hall?alpha"), hall + "?alpha"},
        {hall + "?noalpha,mipmap", hall + "?noalpha,mipmap"},
        {Name("both"), Name("both.jpg")}, // ".jpg" is tried before ".png"
        {Name("logo.bmp"), ""},           // an existing file of another type is no texture
        {Name("logo"), ""},
        {Name("missing.png"), ""},
    };
    // Options after "?" are carried onto the resolved path unchanged, whether the name was bare or
    // already a full path. An empty result means no texture file matched.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ResolveTextureName(TString(c.name.c_str())).CStr()), c.resolved)
            << c.name;
    // Once hall.pvr exists, the same bare name resolves to it rather than to hall.jpg, so ".pvr"
    // is tried ahead of ".jpg".
    Place("photo.jpg", "hall.pvr");
    EXPECT_EQ(std::string(ResolveTextureName(TString(Name("hall").c_str())).CStr()),
              Name("hall.pvr"));
}

TEST_F(TextureNames, MemoryTexturesAreRegisteredUnderTheirAddressUntilTheyGo)
{
    // The textures made below are found through this manager's FindAsset, so it must exist before
    // they are created.
    TAssetManager manager;
    std::shared_ptr<TTexture> texture = TTexture::Create(8, 8, true);
    ASSERT_TRUE(texture);
    // The key is the texture's address in hex followed by ":tex:r".
    const TString key = TString::Format(
        "%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(texture.get())));
    EXPECT_EQ(manager.FindAsset(key), texture);
    EXPECT_EQ(texture->GetLoadState(), TAsset::kLoaded);
    TAsset* raw = texture.get();
    // Dropping the only shared_ptr removes the entry, so the manager's registration does not keep
    // the texture alive.
    texture.reset();
    EXPECT_EQ(manager.FindAsset(key), nullptr);
    (void)raw;
}

TEST_F(TextureNames, GetFindsRegisteredTexturesAndNothingOfAnotherKind)
{
    TAssetManager manager;
    const std::string file = Place("rgba.png", "item.png");
    // Get registers the texture under its path, and a second Get with the same path returns that
    // same object.
    std::shared_ptr<TTexture> first = TTexture::Get(TString(file.c_str()));
    ASSERT_TRUE(first);
    EXPECT_EQ(TTexture::Get(TString(file.c_str())), first);
    EXPECT_EQ(first->GetWidth(), 6); // loads on first use
    EXPECT_EQ(first->GetLoadState(), TAsset::kLoaded);

    class Other : public TAsset
    {
    };
    // An asset of another class registered under a ".png" path is found by name but rejected as no
    // texture, even though a matching image file exists.
    auto other = std::make_shared<Other>();
    manager.RegisterAsset(TString(Name("sound.png").c_str()), other, false);
    Place("rgba.png", "sound.png");
    EXPECT_FALSE(TTexture::Get(TString(Name("sound.png").c_str())));
    EXPECT_FALSE(TTexture::Get(TString(Name("nothing").c_str())));
    // Loading a name with no file behind it gives a null texture.
    EXPECT_FALSE(TSurfaceTexture::Load(TString(Name("nothing").c_str()), true));
}

TEST_F(TextureNames, NoQueueLoadsOnFirstUse)
{
    TAssetManager manager;
    const std::string file = Place("rgba.png", "late.png");
    // "?noqueue" with the second argument false leaves the texture unloaded. The first member that
    // needs its data, here HasAlpha, loads it.
    std::shared_ptr<TSurfaceTexture> t =
        TSurfaceTexture::Load(TString((file + "?noqueue").c_str()), false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetLoadState(), TAsset::kNotLoaded);
    EXPECT_TRUE(t->HasAlpha());
    EXPECT_EQ(t->GetLoadState(), TAsset::kLoaded);
}

TEST_F(TextureNames, ProxiesAreWindowsOfTheirParent)
{
    // With the power-of-two cap, the 300 x 200 parent is held at 512 x 256, which is why the
    // proxy's coordinates are divided by those sizes.
    MakeDevice(CapsWith(GFX_PTEXTURECAPS_POW2));
    TAssetManager manager;
    auto parent = TSurfaceTexture::Create(300, 200, true, kTexturePlain, true, true);
    // TRect(64, 32, 96, 96) is 32 wide and 64 tall. GetUVRect writes left, top, width and height
    // as fractions of the parent's 512 x 256.
    auto proxy =
        TProxyTexture::Create("atlas/leaf.png?alpha", TRect(64, 32, 96, 96), parent, false);
    EXPECT_EQ(proxy->GetWidth(), 32);
    EXPECT_EQ(proxy->GetHeight(), 64);
    float uv[4];
    bool rotated = true;
    ASSERT_TRUE(proxy->GetUVRect(uv, &rotated));
    EXPECT_FALSE(rotated);
    EXPECT_FLOAT_EQ(uv[0], 64.0f / 512);
    EXPECT_FLOAT_EQ(uv[1], 32.0f / 256);
    EXPECT_FLOAT_EQ(uv[2], 32.0f / 512);
    EXPECT_FLOAT_EQ(uv[3], 64.0f / 256);
    EXPECT_TRUE(proxy->HasAlpha());
    EXPECT_FALSE(proxy->IsNoRotate());
    // Find matches the name without its extension and options.
    EXPECT_EQ(TProxyTexture::Find("atlas/leaf"), proxy) << "found by its short name";

    // The final true makes the proxy rotated: its 10 x 30 area reports as 30 wide and 10 high.
    // "?norotate" sets IsNoRotate, and locking a proxy fails.
    auto turned =
        TProxyTexture::Create("atlas/stem.png?norotate", TRect(0, 0, 10, 30), parent, true);
    EXPECT_EQ(turned->GetWidth(), 30);
    EXPECT_EQ(turned->GetHeight(), 10);
    EXPECT_TRUE(turned->IsRotated());
    EXPECT_TRUE(turned->IsNoRotate());
    uint32_t* pixels;
    int32_t pitch;
    EXPECT_FALSE(turned->Lock(&pixels, &pitch, kLockReadOnly));
}

TEST_F(TextureNames, ProxyDrawsAsItsParentWithTheSourceRectangle)
{
    // A parent that records what it is asked to draw.
    class Recorder : public TSurfaceTexture
    {
    public:
        void Draw(const TDrawSpec& spec) override { drawn.push_back(spec); }
        std::vector<TDrawSpec> drawn;
    };
    auto parent = std::make_shared<Recorder>();
    auto plain = TProxyTexture::Create("p", TRect(10, 20, 30, 60), parent, false);
    auto turned = TProxyTexture::Create("t", TRect(10, 20, 30, 60), parent, true);

    plain->Draw(TDrawSpec({0, 0}, 1.0f, 1.0f, 0));
    TDrawSpec part({0, 0}, 1.0f, 1.0f, kDrawSourceRect);
    part.sourceRect = TRect(1, 2, 3, 4);
    turned->Draw(part);
    ASSERT_EQ(parent->drawn.size(), 2u);
    // A draw without a source rectangle is passed on with kDrawSourceRect and the proxy's whole
    // rectangle.
    EXPECT_EQ(parent->drawn[0].sourceRect, TRect(10, 20, 30, 60));
    EXPECT_EQ(parent->drawn[0].flags, kDrawSourceRect);
    // Rotated: left/top and right/bottom trade places before the offset.
    EXPECT_EQ(parent->drawn[1].sourceRect, TRect(12, 21, 14, 23));
    // For the rotated proxy, (1, 2, 3, 4) becomes (2, 1, 4, 3), then the offset (10, 20) gives
    // (12, 21, 14, 23), and kDrawRotate90 is added.
    EXPECT_EQ(parent->drawn[1].flags, kDrawSourceRect | kDrawRotate90);
}

TEST(NullTexture, AnswersNothingAndDrawsNothing)
{
    // Instance returns one shared object. It counts as a texture and an asset but not as a surface
    // texture, so AsSurfaceTexture gives null while AsTexture gives it back.
    std::shared_ptr<TNullTexture> null = TNullTexture::Instance();
    EXPECT_EQ(null, TNullTexture::Instance());
    EXPECT_EQ(null->GetWidth(), 0);
    EXPECT_TRUE(null->IsNoRotate());
    EXPECT_TRUE(null->IsKindOf(TTexture::ClassId()));
    EXPECT_TRUE(null->IsKindOf(TAsset::ClassId()));
    EXPECT_FALSE(null->IsKindOf(TSurfaceTexture::ClassId()));
    EXPECT_FALSE(AsSurfaceTexture(null));
    EXPECT_EQ(AsTexture(null), null);
    EXPECT_FALSE(null->Save("user:x.png", 1.0f));
}

} // namespace
} // namespace TS50
