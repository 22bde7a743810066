// A frame of 500 framework image sprites (64 pixels, alpha-blended, five shared textures on
// five layers) drawn through the game scene, against the same engine sprites drawn one by one
// in the same layer order straight from their wrappers: the ratio is what the scene's root and
// its layer walk cost over the bare draws. Run it on a display (or under Xvfb).

#include "BenchRatio.h"
#include "BenchRenderer.h"

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "core/platform/Log.h"
#include "core/sprites/TSpriteTransform.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/wrappers/kxCSceneCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace TS50;

namespace
{

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kSprites = 500;
constexpr int kTextures = 5;
constexpr int kSize = 64;

// A scratch asset folder holding the five sprite images, indexed as the game's assets.
class SpriteAssets
{
public:
    SpriteAssets() : mOldFolder(std::filesystem::current_path())
    {
        char pattern[] = "/tmp/cvspritebench.XXXXXX";
        mRoot = mkdtemp(pattern);
        std::filesystem::create_directories(mRoot / "assets/sprites");
        std::filesystem::create_directories(mRoot / "user");
        std::filesystem::current_path(mRoot);
        SetLogDirectory(mRoot.c_str());
        SetDataFolders((mRoot / "user").c_str(), "", "");
        for (int t = 0; t < kTextures; ++t)
        {
            // A soft-edged disc of its own colour.
            std::vector<uint32_t> pixels(kSize * kSize);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    const int dx = x - kSize / 2, dy = y - kSize / 2;
                    const uint32_t alpha = dx * dx + dy * dy < 30 * 30 ? 0xFF : 0x00;
                    pixels[y * kSize + x] = alpha << 24 | (uint32_t(0x402080 * (t + 1)) & 0xFFFFFF);
                }
            SavePngImage("user:sprite.png", pixels.data(), kSize, kSize, kSize * 4);
            std::filesystem::rename(mRoot / "user/sprite.png", mRoot / Name(t, "assets/"));
        }
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        InitFileSystem();
    }
    ~SpriteAssets()
    {
        ClearFileIndex();
        SetDataFolders("", "", "");
        SetLogDirectory(nullptr);
        std::filesystem::current_path(mOldFolder);
        std::error_code error;
        std::filesystem::remove_all(mRoot, error);
    }
    static std::string Name(int texture, const char* prefix = "")
    {
        return std::string(prefix) + "sprites/sprite" + std::to_string(texture) + ".png";
    }

private:
    std::filesystem::path mOldFolder;
    std::filesystem::path mRoot;
};

// The renderer, the assets, the texture manager and the 500 sprites in a scene.
struct SpriteFrame
{
    SpriteAssets assets;
    kxCTextureManager textures;
    kxCSceneCV scene;
    std::vector<std::shared_ptr<kxCSpriteCV>> sprites;

    SpriteFrame()
    {
        gTextureManager = &textures;
        SetGameScene(&scene);
        for (int i = 0; i < kSprites; ++i)
        {
            auto sprite = std::make_shared<kxCSpriteCV>();
            sprite->Load(SpriteAssets::Name(i % kTextures), i % 5);
            sprite->SetPosition(
                {32 + (i * 97) % int(kWidth - 64), 32 + (i * 53) % int(kHeight - 64)});
            sprite->AddToScene();
            sprites.push_back(sprite);
        }
    }
    ~SpriteFrame()
    {
        sprites.clear();
        SetGameScene(nullptr);
        gTextureManager = nullptr;
    }
};

template <class DrawSprites> void DrawFrames(benchmark::State& state, DrawSprites draw)
{
    if (!bench::StartRenderer(kWidth, kHeight))
    {
        TRenderer::DestroyInstance();
        state.SkipWithError("no graphics device");
        return;
    }
    {
        SpriteFrame frame;
        TRenderer* renderer = TRenderer::Instance();
        for (auto _ : state)
        {
            if (!renderer->BeginDraw())
                break;
            DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1, 0);
            renderer->Begin2d();
            draw(frame);
            renderer->End2d();
            renderer->EndDraw(true);
            DxGetDevice()->Present();
        }
        glFinish();
        state.SetItemsProcessed(state.iterations());
    }
    TRenderer::DestroyInstance();
}

void EngineSprites(benchmark::State& state)
{
    const TDrawSpec root = ConstructSpriteTransform(TVec2(0, 0), 1.0f, 1.0f, 0);
    // In the scene's layer order, so both sides switch textures alike.
    std::vector<TSprite*> engine;
    DrawFrames(state,
               [&](SpriteFrame& frame)
               {
                   if (engine.empty())
                   {
                       for (const auto& sprite : frame.sprites)
                           engine.push_back(sprite->GetEngineSprite().get());
                       std::stable_sort(engine.begin(), engine.end(),
                                        [](TSprite* a, TSprite* b)
                                        { return a->mLayer < b->mLayer; });
                   }
                   for (TSprite* sprite : engine)
                       sprite->Draw(root, -1);
               });
}

void SceneSprites(benchmark::State& state)
{
    DrawFrames(state, [](SpriteFrame& frame) { frame.scene.Draw(); });
}

} // namespace

// Wall-clock time: the software rasteriser draws on its own threads.
BENCHMARK(EngineSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(SceneSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"SceneSprites", "EngineSprites"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "500 framework sprites, game scene / engine sprites drawn directly", 12, 13);
    double scene = 0, floor = 0;
    if (reporter.Times("SceneSprites", "EngineSprites", scene, floor))
        std::printf("  %.2f ms per frame vs %.2f ms\n", scene / 1e6, floor / 1e6);
    benchmark::Shutdown();
    return 0;
}
