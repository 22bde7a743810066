// Loading COLLADA files: the figure's twin (about 50 KB) and a generated document of a 60-bone
// chain skinning a body of some 20,000 vertices, each asked for by item name through the asset
// manager and loaded on its loader thread (read through the file layer from a memory file,
// parsed, every mesh welded, the skin, skeleton, model and animation built and registered),
// against the floor of the XML library parsing the same bytes alone.

#include "AssetLoadLoop.h"
#include "BenchRatio.h"

#include "core/files/TAssetManager.h"
#include "core/files/TMemoryFile.h"
#include "core/model3d/Model3dServices.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <tinyxml.h>

#include <string>

using namespace TS50;

namespace
{

constexpr const char* kLargeFile = "models/chain.dae";

struct TDocuments
{
    std::string figure;
    std::string large;
};

// The documents, registered as memory files once for the whole run.
const TDocuments& Documents()
{
    static const TDocuments documents = []
    {
        TDocuments d;
        d.figure = cvtools::MakeFigureDae(cvtools::MakeFigureSample());
        // 141 x 142 vertices on 60 bones.
        d.large = cvtools::MakeFigureDae(cvtools::MakeFigureSample(140, 141, 1, 60));
        RegisterMemoryFile(cvtools::kFigureDaeFile, d.figure.data(), int(d.figure.size()));
        RegisterMemoryFile(kLargeFile, d.large.data(), int(d.large.size()));
        return d;
    }();
    return documents;
}

void LoadThroughAssets(benchmark::State& state, const char* file, const std::string& bytes)
{
    TAssetManager assets;
    RegisterModel3dServices();
    bench::LoadItemEachIteration(state, assets, TString(file) + "<Figure>", bytes.size());
}

// The floor: the same bytes parsed into an element tree, with the library's settings as the
// engine leaves them.
void ParseBare(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state)
    {
        TiXmlDocument document;
        document.Parse(bytes.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void LoadFigureTwin(benchmark::State& state)
{
    LoadThroughAssets(state, cvtools::kFigureDaeFile, Documents().figure);
}

void ParseFigureTwin(benchmark::State& state)
{
    ParseBare(state, Documents().figure);
}

void LoadChain(benchmark::State& state)
{
    LoadThroughAssets(state, kLargeFile, Documents().large);
}

void ParseChain(benchmark::State& state)
{
    ParseBare(state, Documents().large);
}

} // namespace

// Wall-clock time: the loads run on the loader thread.
BENCHMARK(LoadFigureTwin)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ParseFigureTwin)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParseChain)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"LoadFigureTwin", "ParseFigureTwin"}, {"LoadChain", "ParseChain"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "COLLADA files through the asset manager / parsed bare by the XML library",
                       14, 15);
    std::printf("  chain document: %.1f MB\n", double(Documents().large.size()) / (1024 * 1024));
    benchmark::Shutdown();
    return 0;
}
