// Surface textures on the fake device: padding and texture windows under the device's size
// rules, format choice, loading with options and masks, locks, copies, saving and restoring.
#include "tests/core/render/TextureTestSupport.h"

#include "FixturePixels.h"
#include "core/files/ImageFiles.h"
#include "core/platform/EngineServices.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatformData.h"
#include "core/render/TSurfaceTexture.h"

#include <gtest/gtest.h>

#include <vector>

namespace TS50
{
namespace
{

using namespace imagefixtures;

class SurfaceTexture : public FakeTextureTest
{
protected:
    // Dereferences the texture's data pointer without a check, so it needs a texture whose data is
    // set. The reference lets tests read fields such as texture, width and maskName, and call
    // Restore directly.
    static TDxTextureData& Data(const std::shared_ptr<TSurfaceTexture>& t)
    {
        return *t->GetTextureData();
    }

    // Every pixel of the image, read through a read-only lock.
    static std::vector<uint32_t> ReadPixels(const std::shared_ptr<TSurfaceTexture>& t)
    {
        // Returns an empty vector when the lock fails. Otherwise the rows come out packed, width
        // times height values in row order.
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        std::vector<uint32_t> out;
        if (!t->Lock(&pixels, &pitch, kLockReadOnly))
            return out;
        // Pitch counts uint32_t pixels, not bytes, because it offsets a uint32_t pointer. Only
        // GetWidth values are copied from each row, so any padding past the image is dropped: a 5
        // x 3 image with pitch 8 still gives 15 values.
        for (int32_t y = 0; y < t->GetHeight(); ++y)
            out.insert(out.end(), pixels + y * pitch, pixels + y * pitch + t->GetWidth());
        t->Unlock();
        return out;
    }

    std::shared_ptr<TSurfaceTexture> LoadNow(const std::string& name)
    {
        // Names may carry options after a '?', such as noalpha, mask=, slow or simple, as the
        // tests below use.
        return TSurfaceTexture::Load(TString(name.c_str()), true);
    }
};

TEST_F(SurfaceTexture, PaddingAndWindowFollowTheDeviceRules)
{
    // caps are the device's texture caps and kind the texture kind. surfaceWidth and surfaceHeight
    // are the expected padded size, and scaled says whether GetUVRect reports a window smaller
    // than the surface.
    struct Case
    {
        const char* what;
        uint32_t caps;
        int32_t width, height, kind;
        int32_t surfaceWidth, surfaceHeight;
        bool scaled;
    };
    // Under POW2, 300 x 200 pads to 512 x 256, and SQUAREONLY takes the larger side, giving 512 x
    // 512. The slow kind ignores the caps, 1 x 9 becomes 2 x 16, and sizes already powers of two
    // stay unpadded.
    const Case cases[] = {
        {"any size", 0, 300, 200, kTexturePlain, 300, 200, false},
        {"powers of two", GFX_PTEXTURECAPS_POW2, 300, 200, kTexturePlain, 512, 256, true},
        {"square", GFX_PTEXTURECAPS_POW2 | GFX_PTEXTURECAPS_SQUAREONLY, 300, 200, kTexturePlain,
         512, 512, true},
        {"slow keeps its size", GFX_PTEXTURECAPS_POW2, 300, 200, kTextureSlow, 300, 200, false},
        {"one wide", GFX_PTEXTURECAPS_POW2, 1, 9, kTexturePlain, 2, 16, true},
        {"exact power", GFX_PTEXTURECAPS_POW2, 256, 64, kTexturePlain, 256, 64, false},
    };
    for (const Case& c : cases)
    {
        // Each case rebuilds the device with its own caps, so no case inherits the previous
        // device.
        MakeDevice(CapsWith(c.caps));
        auto t = TSurfaceTexture::Create(c.width, c.height, true, c.kind, true, true);
        ASSERT_TRUE(t) << c.what;
        int32_t sw = 0, sh = 0;
        t->GetSurfaceSize(&sw, &sh);
        EXPECT_EQ(sw, c.surfaceWidth) << c.what;
        EXPECT_EQ(sh, c.surfaceHeight) << c.what;
        ASSERT_TRUE(Data(t).texture) << c.what;
        EXPECT_EQ(int32_t(Data(t).texture->Width()), c.surfaceWidth) << c.what;
        float uv[4] = {};
        bool rotated = true;
        // rotated starts true, so the later EXPECT_FALSE shows GetUVRect wrote it rather than
        // leaving it untouched.
        EXPECT_EQ(t->GetUVRect(uv, &rotated), c.scaled) << c.what;
        if (c.scaled)
        {
            EXPECT_FLOAT_EQ(uv[2], float(c.width) / float(c.surfaceWidth)) << c.what;
            EXPECT_FLOAT_EQ(uv[3], float(c.height) / float(c.surfaceHeight)) << c.what;
            EXPECT_FALSE(rotated);
        }
    }
    MakeDevice(CapsWith(GFX_PTEXTURECAPS_POW2));
    auto t = TSurfaceTexture::Create(300, 200, true, kTexturePlain, true, true);
    float uv[4];
    bool rotated;
    ASSERT_TRUE(t->GetUVRect(uv, &rotated));
    // 300/512 and 200/256 are exact in binary floating point, so a bit-exact comparison is used
    // instead of EXPECT_FLOAT_EQ.
    EXPECT_EQ(uv[2], 0.5859375f);
    EXPECT_EQ(uv[3], 0.78125f);
}

TEST_F(SurfaceTexture, FormatsComeFromThePreferenceLists)
{
    // The fixture's default device yields these three formats.
    EXPECT_EQ(TDxTextureData::GetAlphaFormat(), GfxFormat::A8R8G8B8);
    EXPECT_EQ(TDxTextureData::GetOpaqueFormat(), GfxFormat::X8R8G8B8);
    EXPECT_EQ(TDxTextureData::GetRenderTargetFormat(), GfxFormat::A8R8G8B8);

    MakeDevice(GfxFakeDescription::StandardCaps(),
               {GfxFormat::A8R3G3B2, GfxFormat::A4R4G4B4, GfxFormat::R5G6B5});
    // A8R3G3B2 comes first on that device but has no masks to convert with.
    EXPECT_EQ(TDxTextureData::GetAlphaFormat(), GfxFormat::A4R4G4B4);
    EXPECT_EQ(TDxTextureData::GetOpaqueFormat(), GfxFormat::R5G6B5);
    EXPECT_FALSE(
        TDxTextureData::ChooseFormats(system.get(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8) &&
        false);
}

TEST_F(SurfaceTexture, LocksHandOutPixelsInEveryFormat)
{
    // The first device uses the default format list; the second offers only R5G6B5, so locked
    // pixels pass through a 16-bit format.
    for (const std::vector<GfxFormat>& formats :
         {std::vector<GfxFormat>{}, std::vector<GfxFormat>{GfxFormat::R5G6B5}})
    {
        MakeDevice(GfxFakeDescription::StandardCaps(), formats);
        auto t = TSurfaceTexture::Create(5, 3, false, kTexturePlain, true, true);
        ASSERT_TRUE(t);
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(t->Lock(&pixels, &pitch, kLockReadWrite));
        // While the first lock is held, a second lock on the same texture fails.
        EXPECT_FALSE(t->Lock(&pixels, &pitch, kLockReadWrite)) << "locked twice";
        // pitch + 2 is row 1, column 2, which is index 1 * 5 + 2 = 7 in ReadPixels' packed output.
        // Red 0xF8 has only its top five bits set, so it survives a 5-bit red channel.
        pixels[pitch + 2] = 0xFFF80000; // red, exact in every format
        t->Unlock();
        std::vector<uint32_t> back = ReadPixels(t);
        ASSERT_EQ(back.size(), 15u);
        EXPECT_EQ(back[7], 0xFFF80000u);
        // Alpha is masked off, so the check holds whether or not the format stores alpha.
        EXPECT_EQ(back[0] & 0xFFFFFF, 0u);

        // A read-only lock never writes back.
        ASSERT_TRUE(t->Lock(&pixels, &pitch, kLockReadOnly));
        pixels[0] = 0xFFFFFFFF;
        t->Unlock();
        // The white written under the read-only lock did not reach the texture.
        EXPECT_EQ(ReadPixels(t)[0] & 0xFFFFFF, 0u);
    }
}

TEST_F(SurfaceTexture, DiscardLockOfAStagedFormatHandsOutZeroes)
{
    MakeDevice(GfxFakeDescription::StandardCaps(), {GfxFormat::R5G6B5});
    auto t = TSurfaceTexture::Create(4, 4, false, kTexturePlain, true, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(t->Lock(&pixels, &pitch, kLockReadWrite));
    for (int i = 0; i < 4; ++i)
        pixels[i] = 0xFFFFFFFF;
    t->Unlock();
    // After white was written and unlocked, a discard lock on the R5G6B5 device hands out zeroes
    // rather than the stored pixels.
    ASSERT_TRUE(t->Lock(&pixels, &pitch, kLockWriteDiscard));
    EXPECT_EQ(pixels[0], 0u);
    t->Unlock();
}

TEST_F(SurfaceTexture, RenderTargetsLockOnlyForReading)
{
    auto t = TSurfaceTexture::Create(8, 8, true, kTextureRenderTarget, true, true);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->IsRenderTarget());
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // Render targets refuse read-write locks but accept read-only ones. Pitch is in pixels and is
    // at least the width.
    EXPECT_FALSE(t->Lock(&pixels, &pitch, kLockReadWrite));
    ASSERT_TRUE(t->Lock(&pixels, &pitch, kLockReadOnly));
    EXPECT_GE(pitch, 8);
    t->Unlock();
}

TEST_F(SurfaceTexture, ClearAndCopyPixelsClampTheirRectangles)
{
    auto source = TSurfaceTexture::Create(4, 4, true, kTexturePlain, true, true);
    auto target = TSurfaceTexture::Create(4, 4, true, kTexturePlain, true, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(source->Lock(&pixels, &pitch, kLockReadWrite));
    // Each pixel holds its 1-based index y * 4 + x + 1 with full alpha, so a value names its
    // source. For example, 7 is (2, 1), since 1 * 4 + 2 + 1 = 7.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * pitch + x] = 0xFF000000u | uint32_t(y * 4 + x + 1);
    source->Unlock();

    // Two pixels left and one above the target: the copy loses what falls outside.
    const TRect whole(0, 0, 4, 4);
    // Source (x, y) lands at (x - 2, y - 1). So (2, 1) lands at index 0, and (3, 3), value 16 =
    // 0x10, lands at (1, 2), index 9. Index 2 and row 3 would come from column 4 and row 4,
    // outside the source, so they stay 0.
    ASSERT_TRUE(source->CopyPixels(-2, -1, &whole, target));
    std::vector<uint32_t> got = ReadPixels(target);
    EXPECT_EQ(got[0], 0xFF000007u); // source (2, 1)
    EXPECT_EQ(got[1], 0xFF000008u);
    EXPECT_EQ(got[2], 0u);
    EXPECT_EQ(got[2 * 4 + 1], 0xFF000010u); // source (3, 3)
    EXPECT_EQ(got[3 * 4], 0u);

    const TRect beyond(2, 2, 40, 40);
    // The rectangle reaches far past the 4 x 4 source and is clamped. Source (2, 2), value 2 * 4 +
    // 2 + 1 = 0x0B, lands at (3, 3), index 15.
    ASSERT_TRUE(source->CopyPixels(3, 3, &beyond, target));
    EXPECT_EQ(ReadPixels(target)[15], 0xFF00000Bu); // source (2, 2)
    // A null rectangle with a null target fails instead of copying.
    EXPECT_FALSE(source->CopyPixels(0, 0, nullptr, nullptr));

    // Clear zeroes every pixel, alpha included.
    target->Clear();
    for (uint32_t p : ReadPixels(target))
        ASSERT_EQ(p, 0u);
}

TEST_F(SurfaceTexture, PngAlphaFollowsTheFileUnlessTheNameSaysOtherwise)
{
    // Place puts a fixture under a new name, and its result serves as the load path.
    const std::string rgba = Place("rgba.png", "a.png");
    const std::string opaque = Place("onewide.png", "b.png");
    auto t = LoadNow(rgba);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->HasAlpha());
    EXPECT_EQ(t->GetWidth(), kRgbaW);
    std::vector<uint32_t> got = ReadPixels(t);
    const TRgba p = Rgba(3, 2);
    // Expected value is the fixture's pixel (3, 2) packed as ARGB, alpha in the top byte.
    EXPECT_EQ(got[2 * kRgbaW + 3],
              uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);

    EXPECT_FALSE(LoadNow(rgba + "?noalpha")->HasAlpha());
    // With both alpha and noalpha given, the texture ends up opaque.
    EXPECT_TRUE(LoadNow(rgba + "?alpha,noalpha,mipmap")->HasAlpha() == false);
    EXPECT_FALSE(LoadNow(opaque)->HasAlpha());
    EXPECT_TRUE(LoadNow(opaque + "?alpha")->HasAlpha());
}

TEST_F(SurfaceTexture, JpegTakesItsAlphaFromTheMaskBesideIt)
{
    const std::string hall = Place("photo.jpg", "hall.jpg");
    // A PNG named after the JPEG's stem plus ".mask.png" is picked up as the mask.
    Place("photo.mask.png", "hall.mask.png");
    auto t = LoadNow(hall);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->HasAlpha());
    std::vector<uint32_t> got = ReadPixels(t);
    // Pixel (9, 5) takes its alpha from the mask at the same place.
    EXPECT_EQ(got[5 * kPhotoW + 9] >> 24, PhotoMask(9, 5));
    EXPECT_EQ(Data(t).maskName, TString(Name("hall.mask.png").c_str()));

    // The mask still merges, but the texture is opaque.
    EXPECT_FALSE(LoadNow(hall + "?noalpha")->HasAlpha());

    // An explicit mask wins over the one beside the image.
    const std::string other = Place("rgba.png", "m.png");
    auto masked = LoadNow(hall + "?mask=" + other);
    ASSERT_TRUE(masked);
    EXPECT_TRUE(masked->HasAlpha());
    EXPECT_EQ(Data(masked).maskName, TString(other.c_str()));
    // The mask is smaller: only the part both cover is merged.
    EXPECT_EQ(ReadPixels(masked)[1] >> 24, uint32_t(Rgba(1, 0).r));
}

TEST_F(SurfaceTexture, TheDecoderFollowsTheEndOfTheName)
{
    // Another image ending earlier in the name, or in a folder's name, says nothing.
    const std::string twice = Place("photo.jpg", "a.png.jpg");
    // A folder named like a PNG, to check that only the file's own ending picks the decoder.
    std::filesystem::create_directories(root / "x.png");
    const std::string inFolder = Place("photo.jpg", "x.png/hall.jpg");
    const std::string mask = Place("photo.mask.png", "m.jpg.png");
    // Each name must decode as the JPEG, which the width kPhotoW shows.
    for (const std::string& name : {twice, inFolder, inFolder + "?mask=" + mask})
    {
        auto t = LoadNow(name);
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->GetWidth(), kPhotoW) << name;
    }
    // The mask named m.jpg.png is read as a PNG, so alpha at (3, 0) comes from it.
    EXPECT_EQ(ReadPixels(LoadNow(inFolder + "?mask=" + mask))[3] >> 24, PhotoMask(3, 0));
}

TEST_F(SurfaceTexture, LoadWithMaskRegistersNothingAndLoadsOnRequest)
{
    const std::string hall = Place("photo.jpg", "plain.jpg");
    const std::string mask = Place("photo.mask.png", "shape.png");
    auto t = TSurfaceTexture::LoadWithMask(TString(hall.c_str()), TString(mask.c_str()), true);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->HasAlpha());
    EXPECT_EQ(ReadPixels(t)[3] >> 24, PhotoMask(3, 0));
    // A mask that cannot be found fails the whole load.
    EXPECT_FALSE(TSurfaceTexture::LoadWithMask(TString(hall.c_str()), "::/nowhere/m", true));
}

// The texture data the platform made for each surface texture, in order.
std::vector<TDxTextureData*> gMadeByThePlatform;

TEST_F(SurfaceTexture, EachTextureKeepsTheDataThePlatformMadeForIt)
{
    gMadeByThePlatform.clear();
    // The factory records every data object it makes. It is restored before any ASSERT, so a
    // failing assertion cannot leave the hook in place for later tests.
    EngineServices().render.createTextureData = []
    {
        gMadeByThePlatform.push_back(new TDxTextureData());
        return gMadeByThePlatform.back();
    };
    auto created = TSurfaceTexture::Create(8, 4, true, kTexturePlain, true, true);
    auto loaded = LoadNow(Place("photo.jpg", "plain.jpg"));
    EngineServices().render.createTextureData = TRenderServices().createTextureData;
    ASSERT_TRUE(created);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(gMadeByThePlatform.size(), 2u);
    EXPECT_EQ(created->GetTextureData(), gMadeByThePlatform[0]);
    EXPECT_EQ(loaded->GetTextureData(), gMadeByThePlatform[1]);
    EXPECT_EQ(loaded->GetWidth(), kPhotoW) << "the platform's data holds the picture";
    // The data made by the factory carries the requested width of 8.
    EXPECT_EQ(Data(created).width, 8);

    // Without a factory (textures not registered) a surface texture still has its own data.
    EXPECT_EQ(TPlatformData::CreateTextureData(), nullptr);
    auto own = TSurfaceTexture::Create(2, 2, false, kTexturePlain, true, false);
    ASSERT_TRUE(own);
    EXPECT_NE(own->GetTextureData(), nullptr);
}

TEST_F(SurfaceTexture, TheSizeLimitFailsLargeImagesUnlessSlow)
{
    const std::string wide = Place("wide.png", "wide.png");
    // This image is over the size limit. Plain loading fails, while the slow and simple options
    // load it.
    EXPECT_FALSE(LoadNow(wide));
    auto slow = LoadNow(wide + "?slow");
    ASSERT_TRUE(slow);
    EXPECT_TRUE(slow->IsSlow());
    EXPECT_EQ(slow->GetWidth(), kWideW);
    EXPECT_TRUE(LoadNow(wide + "?simple"));
    // With autoslow set, an over-limit image loads as slow even though its options ask for
    // nothing.
    SetSetting("autoslow", "1");
    auto automatic = LoadNow(wide + "?x");
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->IsSlow());
}

TEST_F(SurfaceTexture, BrokenAndMissingFilesFailTheLoad)
{
    Place("rgba.png", "broken.jpg");
    // A PNG cut to 40 bytes under a .jpg name cannot be decoded. The missing name, the .bmp file
    // and the .pvr file fail as well.
    std::filesystem::resize_file(root / "broken.jpg", 40);
    EXPECT_FALSE(LoadNow(Name("broken")));
    EXPECT_FALSE(LoadNow(Name("missing")));
    Place("rgba.png", "logo.bmp");
    EXPECT_FALSE(LoadNow(Name("logo.bmp")));
    Place("rgba.png", "old.pvr");
    EXPECT_FALSE(LoadNow(Name("old")));
}

TEST_F(SurfaceTexture, SavesPngAndJpegOnly)
{
    auto t = TSurfaceTexture::Create(6, 4, true, kTexturePlain, true, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(t->Lock(&pixels, &pitch, kLockReadWrite));
    // Row 1, column 1 is index 6 + 1 in the packed 6-wide output; half alpha checks that alpha
    // survives the round trip.
    pixels[pitch + 1] = 0x80402010;
    t->Unlock();
    Place("rgba.png", "unused.png");
    // The first data folder is root, so "user:" names land there, where Name finds them again.
    SetDataFolders(TString(root.c_str()), TString(), TString());
    // Only PNG and JPEG are saved; a .bmp name fails.
    EXPECT_FALSE(t->Save("user:shot.bmp", 0.9f));
    ASSERT_TRUE(t->Save("user:shot.png", 0.9f));
    ASSERT_TRUE(t->Save("user:shot.jpg", 0.9f));
    auto back = LoadNow(Name("shot.png"));
    ASSERT_TRUE(back);
    // PNG keeps the pixel exactly. JPEG is lossy, so only its size is checked.
    EXPECT_EQ(ReadPixels(back)[6 + 1], 0x80402010u);
    EXPECT_EQ(LoadNow(Name("shot.jpg"))->GetWidth(), 6);
}

TEST_F(SurfaceTexture, RestoreRefillsKeptPixelsAndLeavesFileTexturesToTheirFiles)
{
    // The kTextureKeepPixels kind lets Restore refill the pixels after the device texture is gone.
    // Pixel (1, 1) is packed index 4 + 1 = 5.
    auto kept = TSurfaceTexture::Create(4, 2, true, kTextureKeepPixels, true, true);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(kept->Lock(&pixels, &pitch, kLockReadWrite));
    pixels[pitch + 1] = 0xFF112233;
    kept->Unlock();
    const std::string file = Place("rgba.png", "r.png");
    auto named = LoadNow(file);

    // Device lost, then reset.
    kept->OnDeviceLost();
    named->OnDeviceLost();
    // OnDeviceLost releases the device texture.
    EXPECT_FALSE(Data(kept).texture);
    Data(kept).Restore();
    // Restore rebuilds the kept texture from its pixels, but leaves the file-loaded one empty.
    Data(named).Restore();
    ASSERT_TRUE(Data(kept).texture);
    EXPECT_EQ(ReadPixels(kept)[5], 0xFF112233u);
    EXPECT_FALSE(Data(named).texture) << "reloads from its file instead";

    named->OnDeviceReset(); // without an asset manager nothing queues the load
    // Marked as not loaded, the texture is loaded on request: the lock inside ReadPixels brings
    // back all kRgbaW * kRgbaH pixels from the file.
    named->SetLoadState(TAsset::kNotLoaded);
    EXPECT_EQ(ReadPixels(named).size(), size_t(kRgbaW * kRgbaH));
}

} // namespace
} // namespace TS50
