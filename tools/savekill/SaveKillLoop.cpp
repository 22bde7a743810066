#include "SaveKillLoop.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"

#include "core/files/FileSystem.h"
#include "core/files/FolderListing.h"
#include "core/files/TReplacingFile.h"

#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace TS50;

namespace savekill
{

namespace
{

// Each save writes the same count into both files: "highScore0" of the list, "score" of the
// player file. A filler of changing length makes the files' sizes change from save to save.
constexpr const char* kListKey = "highScore0";
constexpr const char* kPlayerKey = "score";

[[noreturn]] void SaveForever(int readyPipe)
{
    kxCProfileManager::Create();
    if (gProfileManager->GetProfileCount() == 0 && !gProfileManager->NewProfile("Kit", true))
        _exit(2);
    int count = gProfileManager->GetInt(kPlayerKey);
    const char ready = 1;
    if (write(readyPipe, &ready, 1) != 1)
        _exit(2);
    for (;;)
    {
        const TString text = TString::Format("%d", ++count);
        gProfileManager->GetGlobalFile()->SetString(kListKey, text);
        gProfileManager->SetString(kPlayerKey, text);
        gProfileManager->SetString("filler", TString(std::string(count % 700, 'f').c_str()));
        gProfileManager->Save(false);
    }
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

} // namespace

Figures Run(int runs, unsigned seed, int maxWaitMicroseconds)
{
    Figures figures;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wait(0, maxWaitMicroseconds);
    for (int run = 0; run < runs; ++run)
    {
        int ready[2];
        if (pipe(ready) != 0)
            break;
        const pid_t child = fork();
        if (child < 0)
            break;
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
            usleep(static_cast<useconds_t>(wait(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        ++figures.runs;
        if (HoldsSaveLeftovers())
            ++figures.killsInsideASave;
        int save = 0;
        std::string fault = started ? Reload(&save) : "the saving process did not start";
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

} // namespace savekill
