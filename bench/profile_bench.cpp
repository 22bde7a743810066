// A player with a 30 KB level save text saved and read back through the profile manager (the
// changed player file and the profile list saved as one: two synced temporary files renamed
// into place, the folder synced after each rename; then the player loaded again), against a
// plain write of the player file's bytes with one sync and a plain read of them. Prints the
// ratio at the end; most of it is the extra syncs that make the save survive a crash.

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

constexpr const char* kLevel = "levels/act1/hall.txt";

// A private player folder for the run, removed at the end.
class PlayerFolder
{
public:
    PlayerFolder()
    {
        char pattern[] = "/tmp/cvprofilebench.XXXXXX";
        mPath = mkdtemp(pattern);
        SetDataFolders(mPath.c_str(), "", "");
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        SetLogDirectory(mPath.c_str());
    }
    ~PlayerFolder()
    {
        SetLogDirectory(nullptr);
        ClearFileIndex();
        SetDataFolders("", "", "");
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// A level save text of 30 KB: one entity block per line, as the level window writes it.
std::string LevelText(char variant)
{
    std::string text;
    for (int i = 0; text.size() < 30 * 1024; ++i)
        text += "entity" + std::to_string(i) + " 1 0 " + std::to_string(i * 37) + " " +
                std::to_string(i * 11) + "\n";
    text[0] = variant;
    return text;
}

void ProfileSaveAndReload(benchmark::State& state)
{
    PlayerFolder folder;
    kxCProfileManager::Create();
    gProfileManager->NewProfile("Bench", true);
    const std::string texts[2] = {LevelText('a'), LevelText('b')};
    int turn = 0;
    for (auto _ : state)
    {
        // Each save carries a change, as a level's save does.
        gProfileManager->SetString(kLevel, texts[turn ^= 1].c_str());
        gProfileManager->Save(false);
        gProfileManager->SelectProfile(0, false);
        benchmark::DoNotOptimize(gProfileManager->GetString(kLevel));
    }
    state.SetItemsProcessed(state.iterations());
    delete gProfileManager;
    gProfileManager = nullptr;
}

void PlainWriteAndRead(benchmark::State& state)
{
    PlayerFolder folder;
    kxCDataFile image("bench");
    image.SetString(kLevel, LevelText('a').c_str());
    const std::vector<char> bytes = image.MakeImage();
    const std::string path = folder.Path() + "/user00.dat";
    std::vector<char> back(bytes.size());
    for (auto _ : state)
    {
        int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(out, bytes.data(), bytes.size()));
        fsync(out);
        close(out);
        int in = open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(in, back.data(), back.size()));
        close(in);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(ProfileSaveAndReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainWriteAndRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"ProfileSaveAndReload", "PlainWriteAndRead"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to a plain synced write and read of the same player file "
                       "(time per save and reload)",
                       20, 17);
    benchmark::Shutdown();
    return 0;
}
