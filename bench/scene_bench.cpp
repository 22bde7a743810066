// Loading the demo level's scenes into entities with their textures, against the bare decoding
// of the same pictures: the split scene (its texture page, then every layer's entity through
// the texture manager) against decoding its PNG files with libpng, and the layered scene
// (cellar.psd: every layer's pixels into a texture of its own) against Magick++ reading the
// same file. Needs a display (or Xvfb) for the textures.

#include "BenchRatio.h"
#include "BenchRenderer.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"
#include "game/entities/SceneLoader.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/framework/kxCTextureManager.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace TS50;

namespace
{

constexpr const char* kSplitScene = "levels/demo/demo.psd";
constexpr const char* kSplitPage = "levels/demo/split/texturePage0.txt";
constexpr const char* kLayeredScene = "levels/cellar/cellar.psd";

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The generated asset tree as the game's assets, the player's data in a scratch folder, and
// the factories the entities are made by.
class DemoAssets
{
public:
    DemoAssets() : mOldFolder(std::filesystem::current_path())
    {
        char pattern[] = "/tmp/cvscenebench.XXXXXX";
        mUser = mkdtemp(pattern);
        std::filesystem::current_path(std::filesystem::path(CV_GAME_ASSETS_DIR).parent_path());
        SetLogDirectory(mUser.c_str());
        SetDataFolders(mUser.c_str(), "", "");
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        InitFileSystem();
        mComponents.RegisterComponents();
        gComponentFactory = &mComponents;
        gEntityFactory = &mEntities;
        Magick::InitializeMagick(nullptr);
    }
    ~DemoAssets()
    {
        gComponentFactory = nullptr;
        gEntityFactory = nullptr;
        ClearFileIndex();
        SetDataFolders("", "", "");
        SetLogDirectory(nullptr);
        std::filesystem::current_path(mOldFolder);
        std::error_code error;
        std::filesystem::remove_all(mUser, error);
    }

    // The picture files the split scene's layers come from: its texture page and every layer
    // the page does not hold.
    static std::vector<std::filesystem::path> SplitPictures()
    {
        const std::filesystem::path assets(CV_GAME_ASSETS_DIR);
        kxCTextureManager::Page page;
        kxCTextureManager::ParsePage(ReadBytes(assets / kSplitPage), page);
        std::vector<std::filesystem::path> files = {assets / page.image};
        const std::string coords = ReadBytes(assets / "levels/demo/split/coords.txt");
        for (const CoordsEntry& entry : ParseCoordsBytes(coords.data(), coords.size(), nullptr))
        {
            const std::string image = ImagePathFor(entry.name.c_str(), "levels/demo/split/").CStr();
            bool paged = false;
            for (const kxCTextureManager::PageRecord& record : page.records)
                paged = paged || record.name == image;
            if (!paged)
                files.push_back(assets / image);
        }
        return files;
    }

private:
    std::filesystem::path mOldFolder;
    std::filesystem::path mUser;
    kxCHOGComponentFactory mComponents;
    kxCHOGEntityFactory mEntities;
};

// The layer output goes to standard output as the loader echoes names; keep the tables clean.
class QuietOutput
{
public:
    QuietOutput() : mOld(std::cout.rdbuf(nullptr)) {}
    ~QuietOutput() { std::cout.rdbuf(mOld); }

private:
    std::streambuf* mOld;
};

template <class Body> void WithRenderer(benchmark::State& state, Body body)
{
    if (!bench::StartRenderer(1024, 768))
    {
        TRenderer::DestroyInstance();
        state.SkipWithError("no graphics device");
        return;
    }
    {
        DemoAssets assets;
        body(assets);
    }
    TRenderer::DestroyInstance();
}

// One level's worth: a fresh texture manager and entity manager, the scene loaded into them.
void LoadIntoFreshLevel(const char* scene, const char* page)
{
    kxCTextureManager textures;
    gTextureManager = &textures;
    if (page)
        textures.LoadSubTextures(page);
    {
        kxCEntityManager manager(scene, nullptr, nullptr, nullptr, 0);
        LoadScene(scene, &manager, false);
    }
    gTextureManager = nullptr;
}

void SplitSceneLoad(benchmark::State& state)
{
    WithRenderer(state,
                 [&](DemoAssets&)
                 {
                     QuietOutput quiet;
                     for (auto _ : state)
                         LoadIntoFreshLevel(kSplitScene, kSplitPage);
                     state.SetItemsProcessed(state.iterations());
                 });
}

void SplitScenePngDecode(benchmark::State& state)
{
    const std::vector<std::filesystem::path> files = DemoAssets::SplitPictures();
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        for (const std::filesystem::path& file : files)
        {
            const std::string bytes = ReadBytes(file);
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            {
                state.SkipWithError("a picture of the split scene did not decode");
                return;
            }
            image.format = PNG_FORMAT_BGRA;
            pixels.resize(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            benchmark::DoNotOptimize(pixels.data());
        }
    state.SetItemsProcessed(state.iterations());
}

void LayeredSceneLoad(benchmark::State& state)
{
    WithRenderer(state,
                 [&](DemoAssets&)
                 {
                     QuietOutput quiet;
                     for (auto _ : state)
                         LoadIntoFreshLevel(kLayeredScene, nullptr);
                     state.SetItemsProcessed(state.iterations());
                 });
}

void LayeredSceneMagickRead(benchmark::State& state)
{
    Magick::InitializeMagick(nullptr);
    const std::string path = (std::filesystem::path(CV_GAME_ASSETS_DIR) / kLayeredScene).string();
    for (auto _ : state)
    {
        std::vector<Magick::Image> layers;
        Magick::readImages(&layers, path);
        benchmark::DoNotOptimize(layers.data());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Wall-clock time: texture uploads finish on the driver's threads.
BENCHMARK(SplitSceneLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SplitScenePngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LayeredSceneLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LayeredSceneMagickRead)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"SplitSceneLoad", "SplitScenePngDecode"},
                              {"LayeredSceneLoad", "LayeredSceneMagickRead"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "Demo scenes loaded into entities and textures / their pictures decoded", 16,
                       22);
    benchmark::Shutdown();
    return 0;
}
