#include "SaveKillLoop.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"

#include "core/files/FileSystem.h"
#include "core/files/FolderListing.h"
#include "core/files/TReplacingFile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace TS50;

namespace savekill
{

namespace
{

// Each save writes the same count into both files: "highScore0" of the list, "score" of the
// player file. A filler of changing length makes the files' sizes change from save to save.
constexpr const char* kListKey = "highScore0";
constexpr const char* kPlayerKey = "score";
// The kills' spread is measured again after this many runs, to follow a load that comes or goes.
constexpr int kRunsPerMeasure = 50;

// Loads the folder as the game starts, with one profile made when there is none; false when
// it cannot be made.
bool StartSaving()
{
    kxCProfileManager::Create();
    return gProfileManager->GetProfileCount() != 0 || gProfileManager->NewProfile("Kit", true);
}

// Writes the next count into both files and saves them.
void SaveNext(int& count)
{
    const TString text = TString::Format("%d", ++count);
    gProfileManager->GetGlobalFile()->SetString(kListKey, text);
    gProfileManager->SetString(kPlayerKey, text);
    gProfileManager->SetString("filler", TString(std::string(count % 700, 'f').c_str()));
    gProfileManager->Save(false);
}

[[noreturn]] void SaveForever(int readyPipe)
{
    if (!StartSaving())
        _exit(2);
    int count = gProfileManager->GetInt(kPlayerKey);
    const char ready = 1;
    if (write(readyPipe, &ready, 1) != 1)
        _exit(2);
    for (;;)
        SaveNext(count);
}

// Whether the user folder holds a temporary file or a ".prev" of a save.
bool HoldsSaveLeftovers()
{
    for (const TFolderEntry& entry : ListFolder(gUserFolder))
    {
        const std::string name = entry.name.CStr();
        if (TReplacingFile::IsTemporaryName(name) ||
            (name.size() > 5 && name.compare(name.size() - 5, 5, ".prev") == 0))
            return true;
    }
    return false;
}

// Loads the folder as the game starts and checks it; the save found goes to *save.
std::string Reload(int* save)
{
    kxCProfileManager::Create();
    kxCProfileManager* manager = gProfileManager;
    const std::string list = manager->GetGlobalValue(kListKey).CStr();
    const std::string player = manager->GetString(kPlayerKey).CStr();
    std::string fault;
    if (manager->IsSaveDamaged())
        fault = "a file was damaged or could not be read";
    else if (manager->GetProfileCount() != 1)
        fault = "the list holds " + std::to_string(manager->GetProfileCount()) + " profiles";
    else if (list != player)
        fault = "the list holds save " + list + ", the player file save " + player;
    else if (HoldsSaveLeftovers())
        fault = "files of the cut-short save are left";
    *save = std::atoi(list.c_str());
    delete gProfileManager;
    gProfileManager = nullptr;
    return fault;
}

// A saving process started and killed after a wait drawn once it is ready to save: whether it
// got ready; nothing when no process could be started.
template <class Wait> std::optional<bool> KillASavingProcess(Wait drawWait)
{
    int ready[2];
    if (pipe(ready) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0)
    {
        close(ready[0]);
        SaveForever(ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (started)
        usleep(static_cast<useconds_t>(drawWait()));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return started;
}

// How long a new saving process takes from when it is ready until it has made `saves` saves,
// in microseconds; 0 when it could not save.
int TimeSaves(int saves)
{
    int result[2];
    if (pipe(result) != 0)
        return 0;
    const pid_t child = fork();
    if (child < 0)
        return 0;
    if (child == 0)
    {
        close(result[0]);
        int length = 0;
        if (StartSaving())
        {
            int count = gProfileManager->GetInt(kPlayerKey);
            const auto start = std::chrono::steady_clock::now();
            for (int save = 0; save < saves; ++save)
                SaveNext(count);
            length = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
        }
        _exit(write(result[1], &length, sizeof length) == sizeof length ? 0 : 2);
    }
    close(result[1]);
    int length = 0;
    if (read(result[0], &length, sizeof length) != sizeof length)
        length = 0;
    close(result[0]);
    waitpid(child, nullptr, 0);
    return length;
}

// How long a new saving process, started as the loop starts each of them, takes from when it
// is ready until it has made `saves` saves: the middle of three such processes (a new process
// saves slower than one under way). 0 when none could save.
int MeasureSaves(int saves)
{
    std::vector<int> lengths;
    for (int measure = 0; measure < 3; ++measure)
        if (const int length = TimeSaves(saves); length > 0)
            lengths.push_back(length);
    if (lengths.empty())
        return 0;
    std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
    return lengths[lengths.size() / 2];
}

// `runs` kills, each after a random wait of up to maxWait(run) microseconds once the saving
// process is ready, each followed by a reload that must find one save.
template <class MaxWait> Figures RunKills(int runs, unsigned seed, MaxWait maxWait)
{
    Figures figures;
    std::mt19937 random(seed);
    for (int run = 0; run < runs; ++run)
    {
        std::uniform_int_distribution<int> wait(0, maxWait(run));
        const std::optional<bool> started = KillASavingProcess([&] { return wait(random); });
        if (!started)
            break;

        ++figures.runs;
        if (HoldsSaveLeftovers())
            ++figures.killsInsideASave;
        int save = 0;
        std::string fault = *started ? Reload(&save) : "the saving process did not start";
        if (fault.empty() && save < figures.lastSave)
            fault = "save " + std::to_string(save) + " came back after save " +
                    std::to_string(figures.lastSave);
        if (fault.empty())
        {
            ++figures.consistentReloads;
            figures.lastSave = save;
        }
        else if (figures.firstFault.empty())
            figures.firstFault = "run " + std::to_string(run + 1) + ": " + fault;
    }
    return figures;
}

} // namespace

Figures Run(int runs, unsigned seed, int maxWaitMicroseconds)
{
    return RunKills(runs, seed, [=](int) { return maxWaitMicroseconds; });
}

Figures RunOverSaves(int runs, unsigned seed, int saves)
{
    int maxWait = 0;
    return RunKills(runs, seed,
                    [&](int run)
                    {
                        if (run % kRunsPerMeasure == 0)
                            maxWait = MeasureSaves(saves);
                        return maxWait;
                    });
}

} // namespace savekill
