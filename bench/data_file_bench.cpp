// A player data file of about 30 KB: its save image made (text, checksum, header) and read back
// into pairs, against a plain copy of the same bytes. Prints the ratio at the end.

#include "game/framework/kxCDataFile.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace TS50;

namespace
{

// About 30 KB of pairs shaped like a player's: per-level progress, scores and save texts. No
// user folder is set, so the store starts empty and nothing reaches the disk.
kxCDataFile& Store()
{
    static kxCDataFile store("bench");
    if (store.GetPairs().empty())
    {
        for (int i = 0; store.GetTextSize() < 30 * 1024; ++i)
            store.SetString(
                TString::Format("level%03d_item%02d_state", i / 20, i % 20),
                TString::Format("collected=%d;time=%d;score=%d", i % 2, i * 731, i * 97));
    }
    return store;
}

void SaveAndLoadImage(benchmark::State& state)
{
    kxCDataFile& store = Store();
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::vector<char> image = store.MakeImage();
        TStringMap pairs;
        kxCDataFile::ReadImage(image.data(), image.size(), &pairs);
        benchmark::DoNotOptimize(pairs);
        bytes = image.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void CopyImageRaw(benchmark::State& state)
{
    const std::vector<char> image = Store().MakeImage();
    for (auto _ : state)
    {
        std::vector<char> copy(image.size());
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

} // namespace

BENCHMARK(SaveAndLoadImage);
BENCHMARK(CopyImageRaw);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"SaveAndLoadImage", "CopyImageRaw"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to a plain copy of the same 30 KB data file (time per file)", 16, 12);
    benchmark::Shutdown();
    return 0;
}
