// The demo's sparkle effect on the OpenGL device: its particles glint around the sprite that
// carries it, wherever that sprite stands, and nowhere else.

#include "tests/core/render/RendererTestSupport.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/render/TextureServices.h"
#include "core/sprites/TSpriteTransform.h"
#include "core/sprites/particles/TParticleCollection.h"
#include "game/framework/TFxSprite.h"

#include <cstdlib>
#include <filesystem>

namespace TS50::rendertest
{
namespace
{

// The item the sparkle belongs to: away from the screen's origin, its centre and the
// emitter's initial place (400, 300), so that particles drawn anywhere but here show.
constexpr int kItemX = 480;
constexpr int kItemY = 150;
// How far a speck may get: its start box (30), its drift over its life (24) and half its size.
constexpr int kReach = 70;

class FxSparklePixels : public RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        mOldFolder = std::filesystem::current_path();
        // The effect and its picture as the demo ships them.
        const std::filesystem::path assets = std::filesystem::path(folder) / "assets";
        std::filesystem::create_directories(assets / "particles");
        for (const char* file : {"particles/sparkle.lua", "particles/spark.png"})
            std::filesystem::copy_file(std::filesystem::path(CV_GAME_ASSETS_DIR) / file,
                                       assets / file);
        std::filesystem::current_path(folder);
        SetDataFolders((std::filesystem::path(folder) / "user").c_str(), "", "");
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        InitFileSystem();
        // As the engine does at start: pictures load as texture assets.
        RegisterTextureServices();
    }
    void TearDown() override
    {
        mHand.reset();
        mAssets.reset();
        ClearFileIndex();
        SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        RendererTest::TearDown();
    }

    void DrawScene(TSprite& scene)
    {
        ASSERT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_TRUE(renderer->Begin2d());
        scene.Draw(ConstructSpriteTransform(TVec2(0, 0), 1.0f, 1.0f, 0), -1);
        renderer->End2d();
        renderer->EndDraw(true);
    }

    std::filesystem::path mOldFolder;
    // Effects load their pictures as assets.
    std::unique_ptr<TAssetManager> mAssets = std::make_unique<TAssetManager>();
    std::unique_ptr<frameworktest::HandClockedFxTask> mHand =
        std::make_unique<frameworktest::HandClockedFxTask>();
};

TEST_F(FxSparklePixels, TheDemoSparkleGlintsAroundItsSprite)
{
    const TSpritePtr scene = TSprite::Create(0);
    const TSpritePtr item = TSprite::Create(0);
    item->mLocal = ConstructSpriteTransform(TVec2(kItemX, kItemY), 1.0f, 1.0f, 0);
    scene->AddChild(item);
    const TFxSpritePtr sparkle = CreateFxSprite(0, "particles/sparkle.lua", mHand->task.get(), {});
    ASSERT_EQ(sparkle->GetSpec(), TString("particles/sparkle.lua")) << Log();
    item->AddChild(sparkle);

    // Half a second of the effect, drawn every 36 ms as a game frame would.
    for (int frame = 0; frame < 14; ++frame)
    {
        DrawScene(*scene);
        mHand->Advance(36);
    }
    DrawScene(*scene);
    ASSERT_GT(sparkle->GetSystem().GetCollection().GetCount(), 5);

    const std::vector<uint32_t> pixels = test::ReadBackBuffer(*DxGetDevice());
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    int lit = 0, farAway = 0;
    int quadrants[4] = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint32_t p = pixels[size_t(y) * kWidth + x];
            const bool bright =
                (p >> 16 & 0xFF) > 0x30 || (p >> 8 & 0xFF) > 0x30 || (p & 0xFF) > 0x30;
            if (!bright)
                continue;
            ++lit;
            const int dx = x - kItemX, dy = y - kItemY;
            if (std::abs(dx) > kReach || std::abs(dy) > kReach)
                ++farAway;
            else
                ++quadrants[(dx < 0 ? 0 : 1) + (dy < 0 ? 0 : 2)];
        }
    EXPECT_GT(lit, 100) << "the sparkle shows\n" << Log();
    EXPECT_EQ(farAway, 0) << "nothing is drawn away from the item";
    for (int q = 0; q < 4; ++q)
        EXPECT_GT(quadrants[q], 0) << "specks on every side of the item, quadrant " << q;
}

} // namespace
} // namespace TS50::rendertest
