// Kills a process that saves the player list and the player's file in a loop, at random
// moments, and reloads the player folder after each kill, as the game's start does. Prints the
// runs and how many reloads found one consistent save; exits with 1 when any did not.
//
//   savekill [RUNS] [MAX_WAIT_MS] [FOLDER]
//     RUNS         kills (1000)
//     MAX_WAIT_MS  each kill comes up to this long after the saving process started (100; it
//                  should span a few saves, which take some 30 ms where a sync takes 10)
//     FOLDER       where the scratch player folder goes ($TMPDIR or /tmp); a folder on the
//                  disk the game saves to measures what the player's machine does

#include "SaveKillLoop.h"

#include "game/framework/kxCDataFile.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int maxWaitMs = argc > 2 ? std::atoi(argv[2]) : 100;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = argc > 3 ? argv[3] : tmp && *tmp ? tmp : "/tmp";
    if (runs <= 0 || maxWaitMs < 0)
    {
        std::fprintf(stderr, "usage: savekill [RUNS] [MAX_WAIT_MS] [FOLDER]\n");
        return 2;
    }
    std::string folder = base + "/savekill.XXXXXX";
    if (!mkdtemp(folder.data()))
    {
        std::perror(folder.c_str());
        return 2;
    }
    TS50::SetDataFolders(folder.c_str(), "", "");
    TS50::ClearFileIndex();
    TS50::LoadFileExclusionList("-*", true);
    TS50::SetLogDirectory(folder.c_str());
    TS50::kxCDataFile::SetIntegrityKey(0x5A7E5A7Eu);

    const unsigned seed = static_cast<unsigned>(std::time(nullptr));
    const savekill::Figures figures = savekill::Run(runs, seed, maxWaitMs * 1000);

    TS50::SetLogDirectory(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    std::printf("runs: %d\n", figures.runs);
    std::printf("consistent reloads: %d\n", figures.consistentReloads);
    std::printf("kills inside a save: %d\n", figures.killsInsideASave);
    std::printf("saves made: %d\n", figures.lastSave);
    if (!figures.firstFault.empty())
        std::printf("first inconsistent reload: %s\n", figures.firstFault.c_str());
    return figures.consistentReloads == figures.runs ? 0 : 1;
}
