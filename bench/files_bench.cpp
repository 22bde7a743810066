// The file layer against plain system calls on the same bytes: indexing 10,000 loose files
// against a bare folder walk, mounting a 10,000-entry pack against reading its bytes, and
// opening and reading every file or pack entry by virtual name against fopen/fread and pread.
// Prints the ratio of each pair at the end.

#include "core/files/FileSystem.h"
#include "core/files/Packs.h"
#include "core/files/TFile.h"
#include "tools/files_fixtures/PackWriter.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace TS50;

namespace
{

// Count of loose files and of pack entries alike, so every pair compares the same number of items.
constexpr int kFiles = 10000;
// Every file and entry holds this many 'a' bytes, and each read asks for exactly this much.
constexpr int kFileSize = 512;

std::vector<std::string> gLooseNames; // virtual names: "fNN/fileNNNN.txt"
std::vector<std::string> gPackNames;  // virtual names: "pack/eNNNN.bin"
// Offset and size of each entry's data inside big.cvp, filled by MakeTree for the pread benchmark.
std::vector<std::pair<off_t, size_t>> gPackPlaces;

// Spreads the loose files over 100 folders by i % 100 and packs the same bytes; i = 1234 gives
// "f34/file1234.txt" and "pack/e1234.bin".
void MakeTree(const std::filesystem::path& root)
{
    std::string bytes(kFileSize, 'a');
    std::vector<cvtools::PackEntry> entries;
    for (int i = 0; i < kFiles; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof name, "f%02d/file%04d.txt", i % 100, i);
        gLooseNames.push_back(name);
        // Called per file; create_directories does nothing when the folder already exists.
        std::filesystem::create_directories((root / "assets" / name).parent_path());
        cvtools::WriteBytes((root / "assets" / name).string(), bytes);
        std::snprintf(name, sizeof name, "pack/e%04d.bin", i);
        gPackNames.push_back(name);
        entries.push_back({name, bytes});
    }
    std::filesystem::create_directories(root / "packs");
    cvtools::WriteBytes((root / "packs/big.cvp").string(), cvtools::BuildPack(entries));
    // The raw offsets assume an 8-byte start, then 1 + name length + 8 bytes per entry, then the
    // data back to back. With 14-byte names the first data starts at 8 + 10000 × 23 = 230008, and
    // each later entry 512 bytes on.
    size_t offset = 8;
    for (const auto& e : entries)
        offset += 1 + e.name.size() + 8;
    for (const auto& e : entries)
    {
        gPackPlaces.emplace_back(static_cast<off_t>(offset), e.data.size());
        offset += e.data.size();
    }
}

// Clearing first makes each pass index the whole tree from scratch.
void IndexLooseFiles(benchmark::State& state)
{
    for (auto _ : state)
    {
        ClearFileIndex();
        // Relative to the scratch folder main makes current.
        IndexFolder(TString("assets"), TString());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Counts only regular files, matching what the index pass covers; DoNotOptimize keeps the count
// from being dropped.
void WalkFolderRaw(benchmark::State& state)
{
    for (auto _ : state)
    {
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("assets"))
            files += entry.is_regular_file() ? 1 : 0;
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void MountBigPack(benchmark::State& state)
{
    for (auto _ : state)
        MountPack(&gFileIndex, TString("::packs/big.cvp"));
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Reads the whole pack without parsing it: the size comes from seeking to the end, and after the
// first pass resize to the same size does not reallocate.
void ReadPackRaw(benchmark::State& state)
{
    std::string bytes;
    for (auto _ : state)
    {
        FILE* file = std::fopen("packs/big.cvp", "rb");
        std::fseek(file, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Each name gets its own TFile, destroyed at the end of the loop body, so every open and read is
// timed per file.
void ReadByName(benchmark::State& state, const std::vector<std::string>& names)
{
    char buffer[kFileSize];
    for (auto _ : state)
    {
        for (const std::string& name : names)
        {
            TFile file;
            file.Open(TString(name.c_str()), kFileRead);
            benchmark::DoNotOptimize(file.Read(buffer, kFileSize));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void ReadLooseFiles(benchmark::State& state)
{
    ReadByName(state, gLooseNames);
}

// Disk paths are built before timing so string joining is not measured.
void ReadLooseFilesRaw(benchmark::State& state)
{
    char buffer[kFileSize];
    std::vector<std::string> paths;
    for (const std::string& name : gLooseNames)
        paths.push_back("assets/" + name);
    for (auto _ : state)
    {
        for (const std::string& path : paths)
        {
            FILE* file = std::fopen(path.c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(buffer, 1, kFileSize, file));
            std::fclose(file);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void ReadPackEntries(benchmark::State& state)
{
    ReadByName(state, gPackNames);
}

void ReadPackEntriesRaw(benchmark::State& state)
{
    char buffer[kFileSize];
    // Opened once for the whole run; pread takes explicit offsets and does not move the file
    // position, so no seek is needed.
    const int file = open("packs/big.cvp", O_RDONLY);
    for (auto _ : state)
        for (const auto& [offset, size] : gPackPlaces)
            benchmark::DoNotOptimize(pread(file, buffer, size, offset));
    close(file);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

} // namespace

BENCHMARK(IndexLooseFiles);
BENCHMARK(WalkFolderRaw);
BENCHMARK(MountBigPack);
BENCHMARK(ReadPackRaw);
BENCHMARK(ReadLooseFiles);
BENCHMARK(ReadLooseFilesRaw);
BENCHMARK(ReadPackEntries);
BENCHMARK(ReadPackEntriesRaw);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Kept so the working folder can be restored before the scratch tree is removed.
    const std::filesystem::path oldFolder = std::filesystem::current_path();
    char pattern[] = "/tmp/cvfilesbench.XXXXXX";
    // mkdtemp creates a unique folder from the pattern; every relative path used afterwards
    // resolves inside it.
    const std::filesystem::path root = mkdtemp(pattern);
    std::filesystem::current_path(root);
    MakeTree(root);
    // The read benchmarks find loose files and pack entries through the index.
    IndexFolder(TString("assets"), TString());
    // Mounted once here so ReadPackEntries finds the pack names.
    MountPack(&gFileIndex, TString("::packs/big.cvp"));

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each pair puts the file layer first and the plain system calls second.
    const char* pairs[][2] = {{"IndexLooseFiles", "WalkFolderRaw"},
                              {"MountBigPack", "ReadPackRaw"},
                              {"ReadLooseFiles", "ReadLooseFilesRaw"},
                              {"ReadPackEntries", "ReadPackEntriesRaw"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to plain system calls on the same bytes (time per file)", 16, 18);
    benchmark::Shutdown();
    std::filesystem::current_path(oldFolder);
    // The error_code overload reports a failed removal without throwing.
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return 0;
}
