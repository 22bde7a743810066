// A player data file of about 30 KB: its save image made (text, checksum, header) and read back
// into pairs, against the same work written bare with the standard library (the pairs as
// "key=value<tab>" text behind the same 8-byte header, the same 65599 string hash as the
// checksum, and the text split back into a map of strings). The file has no cipher. A plain
// copy of the image's bytes is printed beside it for scale. Prints the ratios at the end.

#include "game/framework/kxCDataFile.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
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

// The floor: the same image and the same parse, with std::string pairs.
uint32_t Hash65599(std::string_view text)
{
    uint32_t h = 0;
    for (const char c : text)
        h = h * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h ^ (h >> 16);
}

void PutLittleEndian(char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(value >> (8 * i));
}

void SaveAndLoadImageRaw(benchmark::State& state)
{
    std::map<std::string, std::string> source;
    size_t textBytes = 0;
    for (const auto& [key, value] : Store().GetPairs())
    {
        source.emplace(key.CStr(), value.CStr());
        textBytes += size_t(key.Length() + value.Length() + 2);
    }
    for (auto _ : state)
    {
        std::vector<char> image(8 + (textBytes + 1 + 3) / 4 * 4, 0);
        char* text = image.data() + 8;
        for (const auto& [key, value] : source)
        {
            std::memcpy(text, key.data(), key.size());
            text += key.size();
            *text++ = '=';
            std::memcpy(text, value.data(), value.size());
            text += value.size();
            *text++ = '\t';
        }
        const std::string_view written(image.data() + 8, textBytes);
        PutLittleEndian(image.data(), uint32_t(textBytes));
        PutLittleEndian(image.data() + 4, Hash65599(written));

        const char* end =
            static_cast<const char*>(std::memchr(image.data() + 8, 0, image.size() - 8));
        const std::string_view content(image.data() + 8, size_t(end - image.data() - 8));
        uint32_t stored = 0;
        for (int i = 0; i < 4; ++i)
            stored |= uint32_t(uint8_t(image[size_t(4 + i)])) << (8 * i);
        std::map<std::string, std::string> pairs;
        if (Hash65599(content) == stored)
            for (size_t p = 0; p < content.size();)
            {
                const size_t equals = content.find('=', p);
                const size_t tab = content.find('\t', equals + 1);
                pairs.emplace_hint(pairs.end(), content.substr(p, equals - p),
                                   content.substr(equals + 1, tab - equals - 1));
                p = tab + 1;
            }
        benchmark::DoNotOptimize(pairs);
    }
    state.SetItemsProcessed(state.iterations());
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
BENCHMARK(SaveAndLoadImageRaw);
BENCHMARK(CopyImageRaw);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"SaveAndLoadImage", "SaveAndLoadImageRaw"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "30 KB data file saved and read back, ratio to the same text, 65599 hash "
                       "and split into std::string pairs (no cipher; time per file)",
                       16, 19);
    const char* copyPairs[][2] = {{"SaveAndLoadImage", "CopyImageRaw"}};
    bench::PrintRatios(reporter, copyPairs, std::size(copyPairs),
                       "for scale only, ratio to a plain memcpy of the image's bytes (not the "
                       "same work)",
                       16, 12);
    benchmark::Shutdown();
    return 0;
}
