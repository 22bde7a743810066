// Loading a level's pictures as textures (twenty 1024x768 JPEG backgrounds and fifty PNG
// items with alpha, decoded and uploaded to the OpenGL device) against the bare decode of the
// same files, the floor that loading can never go below, and against the decode plus the
// device's own texture making and upload. Prints the ratios. Run it on a display (or under
// Xvfb).

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TSurfaceTexture.h"
#include "tests/support/WindowedDeviceSettings.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace TS50;

namespace
{

constexpr int kBackgrounds = 20;
constexpr int kItems = 50;
constexpr int kItemSize = 160;

// The level's files, written once into a scratch folder with the engine's image writers.
struct Level
{
    std::filesystem::path folder;
    std::vector<std::string> jpegs;
    std::vector<std::string> pngs;

    Level()
    {
        char pattern[] = "/tmp/cvtexbench.XXXXXX";
        folder = mkdtemp(pattern);
        // Written and read as the game's user files.
        SetDataFolders(folder.c_str(), TString(), TString());
        std::vector<uint32_t> picture(1024 * 768);
        std::vector<uint32_t> item(kItemSize * kItemSize);
        for (int i = 0; i < kBackgrounds; ++i)
        {
            for (size_t p = 0; p < picture.size(); ++p)
            {
                const uint32_t x = uint32_t(p % 1024), y = uint32_t(p / 1024);
                picture[p] = 0xFF000000u | ((x + uint32_t(i) * 9) & 0xFF) << 16 |
                             ((y * 2) & 0xFF) << 8 | ((x ^ y) & 0xFF);
            }
            jpegs.push_back("user:scene" + std::to_string(i) + ".jpg");
            SaveJpegImage(jpegs.back().c_str(), 0.85f, 1024, 768, 1024 * 4, picture.data());
        }
        for (int i = 0; i < kItems; ++i)
        {
            for (size_t p = 0; p < item.size(); ++p)
            {
                const uint32_t x = uint32_t(p % kItemSize), y = uint32_t(p / kItemSize);
                const uint32_t inside = (x - 80) * (x - 80) + (y - 80) * (y - 80) < 75 * 75;
                item[p] = (inside ? 0xFF000000u : 0u) | uint32_t(i * 5) << 16 | (x & 0xFF) << 8 |
                          (y & 0xFF);
            }
            pngs.push_back("user:item" + std::to_string(i) + ".png");
            SavePngImage(pngs.back().c_str(), item.data(), kItemSize, kItemSize, kItemSize * 4);
        }
    }
    ~Level()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const Level& TheLevel()
{
    static const Level level;
    return level;
}

bool StartDevice()
{
    if (DxGetDevice())
        return true;
    TRenderer* renderer = TRenderer::Instance();
    TDxDeviceSettings s = WindowedDeviceSettings(640, 480);
    if (GfxFailed(DxCreateDeviceFromSettings(&s, false, false)))
        return false;
    renderer->GetImpl()->OnDeviceEvent(kPhaseCreated);
    return TDxTextureData::ChooseFormats(DxGetD3D(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8);
}

void BareDecode(benchmark::State& state)
{
    const Level& level = TheLevel();
    int decoded = 0;
    for (auto _ : state)
    {
        uint32_t* pixels = nullptr;
        int w = 0, h = 0;
        for (const std::string& name : level.jpegs)
            if (LoadJpegImage(name.c_str(), &pixels, &w, &h))
            {
                FreeJpegImage(pixels);
                ++decoded;
            }
        uint32_t background = 0;
        bool alpha = false;
        for (const std::string& name : level.pngs)
            if (LoadPngImage(name.c_str(), &pixels, &w, &h, &background, &alpha))
            {
                FreePngImage(pixels);
                ++decoded;
            }
    }
    if (decoded != int(state.iterations()) * (kBackgrounds + kItems))
        state.SkipWithError("a file did not decode");
    state.SetItemsProcessed(state.iterations());
}

// The device's share: the same decodes, each picture put into a device texture of its own
// with one lock, without the texture layer.
void DecodeAndDeviceUpload(benchmark::State& state)
{
    const Level& level = TheLevel();
    if (!StartDevice())
    {
        state.SkipWithError("no graphics device");
        return;
    }
    GfxDevice* device = DxGetDevice();
    auto upload = [&](uint32_t* pixels, int w, int h, GfxFormat format)
    {
        std::shared_ptr<GfxTexture> t;
        GfxLockedRect locked;
        if (GfxSucceeded(device->CreateTexture(uint32_t(w), uint32_t(h), 1, 0, format,
                                               GfxPool::Managed, t)) &&
            GfxSucceeded(t->LockRect(0, locked, nullptr, 0)))
        {
            for (int y = 0; y < h; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                            pixels + size_t(y) * w, size_t(w) * 4);
            t->UnlockRect(0);
        }
    };
    for (auto _ : state)
    {
        uint32_t* pixels = nullptr;
        int w = 0, h = 0;
        for (const std::string& name : level.jpegs)
            if (LoadJpegImage(name.c_str(), &pixels, &w, &h))
            {
                upload(pixels, w, h, GfxFormat::X8R8G8B8);
                FreeJpegImage(pixels);
            }
        uint32_t background = 0;
        bool alpha = false;
        for (const std::string& name : level.pngs)
            if (LoadPngImage(name.c_str(), &pixels, &w, &h, &background, &alpha))
            {
                upload(pixels, w, h, GfxFormat::A8R8G8B8);
                FreePngImage(pixels);
            }
    }
    state.SetItemsProcessed(state.iterations());
}

void TextureLoad(benchmark::State& state)
{
    const Level& level = TheLevel();
    if (!StartDevice())
    {
        state.SkipWithError("no graphics device");
        return;
    }
    std::vector<std::shared_ptr<TSurfaceTexture>> textures;
    bool allLoaded = true;
    for (auto _ : state)
    {
        // No asset manager: each load decodes and uploads anew, in this thread.
        for (const std::string& name : level.jpegs)
            textures.push_back(TSurfaceTexture::Load(name.c_str(), true));
        for (const std::string& name : level.pngs)
            textures.push_back(TSurfaceTexture::Load(name.c_str(), true));
        for (const auto& t : textures)
            allLoaded = allLoaded && t && t->GetTextureData()->texture;
        textures.clear();
    }
    if (!allLoaded)
        state.SkipWithError("a texture did not load");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BareDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(DecodeAndDeviceUpload)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(TextureLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The floor is the decode; the second line shows how much of the rest is the device's.
    const char* pairs[][2] = {{"TextureLoad", "BareDecode"},
                              {"TextureLoad", "DecodeAndDeviceUpload"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "level load (20 JPEG scenes, 50 PNG items), textures / floor", 11, 21);
    TRenderer::DestroyInstance();
    benchmark::Shutdown();
    return 0;
}
