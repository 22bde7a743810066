// Loading model files: the figure (about 25 KB) and a generated model of about 5 MB (the
// figure's body repeated in skins of 16,000 vertices), each asked for by item name through the
// asset manager and loaded on its loader thread (read through the file layer from a memory
// file, parsed, every object built and registered), against the floor of parsing the same bytes
// bare into a K3D message. The textures the figure names are held for the whole run, so each
// load finds them cached, as a game's later loads do.

#include "AssetLoadLoop.h"
#include "BenchRatio.h"

#include "core/files/TAssetManager.h"
#include "core/files/TMemoryFile.h"
#include "core/model3d/K3dFileReader.h"
#include "core/model3d/Model3dServices.h"
#include "core/render/TTexture.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

constexpr const char* kLargeFile = "models/large.k3d";
constexpr size_t kLargeBytes = 5u * 1024u * 1024u;

struct TModelFiles
{
    std::string figure;
    std::string large;
    std::string skin;
    std::string ramp;
};

std::string ReadFixture(const char* name)
{
    const std::string path = std::string(CV_K3D_FIGURE_DIR) + "/" +
                             std::string(name).substr(std::string(name).rfind('/') + 1);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The files, registered as memory files once for the whole run.
const TModelFiles& Files()
{
    static const TModelFiles files = []
    {
        TModelFiles f;
        f.figure = cvtools::MakeFigureSample().SerializeAsString();
        int skins = 1;
        do
            f.large = cvtools::MakeFigureSample(128, 128, skins++).SerializeAsString();
        while (f.large.size() < kLargeBytes);
        f.skin = ReadFixture(cvtools::kFigureSkinTexture);
        f.ramp = ReadFixture(cvtools::kFigureRampTexture);
        RegisterMemoryFile(cvtools::kFigureFile, f.figure.data(), int(f.figure.size()));
        RegisterMemoryFile(kLargeFile, f.large.data(), int(f.large.size()));
        RegisterMemoryFile(cvtools::kFigureSkinTexture, f.skin.data(), int(f.skin.size()));
        RegisterMemoryFile(cvtools::kFigureRampTexture, f.ramp.data(), int(f.ramp.size()));
        return f;
    }();
    return files;
}

void LoadThroughAssets(benchmark::State& state, const char* file, const std::string& bytes)
{
    TAssetManager assets;
    RegisterModel3dServices();
    const std::vector<std::shared_ptr<TTexture>> textures = {
        TTexture::Get(cvtools::kFigureSkinTexture), TTexture::Get(cvtools::kFigureRampTexture)};
    bench::LoadItemEachIteration(state, assets, TString(file) + "<Figure>", bytes.size());
}

void ParseBare(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state)
    {
        TsProtoBuf::K3dFile file;
        const bool parsed =
            ParseK3dFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, "");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void LoadFigure(benchmark::State& state)
{
    LoadThroughAssets(state, cvtools::kFigureFile, Files().figure);
}

void ParseFigure(benchmark::State& state)
{
    ParseBare(state, Files().figure);
}

void LoadLargeModel(benchmark::State& state)
{
    LoadThroughAssets(state, kLargeFile, Files().large);
}

void ParseLargeModel(benchmark::State& state)
{
    ParseBare(state, Files().large);
}

} // namespace

// Wall-clock time: the loads run on the loader thread.
BENCHMARK(LoadFigure)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ParseFigure)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadLargeModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParseLargeModel)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"LoadFigure", "ParseFigure"}, {"LoadLargeModel", "ParseLargeModel"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "model files through the asset manager / parsed bare", 14, 15);
    std::printf("  large model: %.1f MB\n", double(Files().large.size()) / (1024 * 1024));
    benchmark::Shutdown();
    return 0;
}
