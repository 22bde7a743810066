#include "game/framework/SaveCommit.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/wrappers/kxCFileCV.h"

#include "core/files/DiskCalls.h"
#include "core/files/FileSystem.h"
#include "core/files/FolderListing.h"
#include "core/files/TReplacingFile.h"
#include "core/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace TS50
{

namespace
{

constexpr std::string_view kPreviousSuffix = ".prev";

int NextGeneration(const kxCDataFile& list)
{
    const int current = std::max(list.GetInt(kSaveGeneration), 0);
    return current < INT_MAX ? current + 1 : INT_MAX;
}

bool Prepare(const kxCDataFile& store, TReplacingFile& file)
{
    const std::vector<char> image = store.MakeImage();
    return PrepareUserFile(store.GetFileName(), image.data(), static_cast<int>(image.size()), file);
}

bool IsEmptyFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && info.st_size == 0;
}

// Puts the player's file back as it was before the save: the ".prev" takes its name again, or,
// when it is the empty mark of a player who had no file, both go.
bool PutBack(const std::string& path, const std::string& previous)
{
    bool ok;
    if (IsEmptyFile(previous))
        ok = (DiskCalls().unlink(path.c_str()) == 0 || errno == ENOENT) &&
             DiskCalls().unlink(previous.c_str()) == 0;
    else
        ok = DiskCalls().rename(previous.c_str(), path.c_str()) == 0;
    return SyncFolderOf(path) && ok;
}

// The player's file steps aside as the ".prev"; for a player without a file an empty ".prev"
// marks that there was none. False, with everything as it was, when it cannot.
bool StepAside(const std::string& path, const std::string& previous)
{
    if (access(path.c_str(), F_OK) == 0)
    {
        if (DiskCalls().rename(path.c_str(), previous.c_str()) != 0)
            return false;
    }
    else
    {
        const int fd = open(previous.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        close(fd);
    }
    if (SyncFolderOf(previous))
        return true;
    const int error = errno;
    PutBack(path, previous);
    errno = error;
    return false;
}

void LogNotSaved(const kxCDataFile& list, const std::vector<kxCDataFile*>& players,
                 const char* step)
{
    const int error = errno;
    TString names = list.GetFileName();
    for (const kxCDataFile* player : players)
        names = names + TString(players.size() == 1 ? " and " : ", ") + player->GetFileName();
    DebugLog(TString::Format("%s were not saved (%s failed: %s); the old save is kept and the "
                             "changes wait for the next save",
                             names.CStr(), step, std::strerror(error)));
}

SaveResult Finished(kxCDataFile& list, const std::vector<kxCDataFile*>& players, bool synced)
{
    if (!synced)
    {
        DebugLog(TString::Format("%s was saved, but the folder could not be synced (%s): the "
                                 "save may not survive a power cut and is made again next time",
                                 list.GetFileName().CStr(), std::strerror(errno)));
        return SaveResult::kSavedNotSynced;
    }
    list.MarkSaved();
    for (kxCDataFile* player : players)
        player->MarkSaved();
    return SaveResult::kSaved;
}

// The save of the player file counted: it is no newer than the list on disk.
bool Counted(const kxCDataFile& file, int listGeneration)
{
    return file.GetStatus() == kxCDataFile::kLoaded &&
           file.GetInt(kSaveGeneration) <= listGeneration;
}

// The generation of the list as it is on disk; false when the list there cannot be read.
bool GenerationOnDisk(const kxCDataFile& list, int* generation)
{
    const std::string name = list.GetFileName().CStr();
    const kxCDataFile onDisk(name.substr(0, name.size() - 4).c_str());
    if (onDisk.GetStatus() != kxCDataFile::kLoaded && onDisk.GetStatus() != kxCDataFile::kMissing)
        return false;
    *generation = onDisk.GetInt(kSaveGeneration);
    return true;
}

// Resolves the ".prev" of the player file base + ".dat" against the list's generation on
// disk; false when it is still there.
bool ResolvePrevious(const std::string& base, int listGeneration)
{
    const TString fileName = TString(base.c_str()) + ".dat";
    const std::string path = UserFileDiskPath(fileName).CStr();
    const std::string previous = path + std::string(kPreviousSuffix);
    const kxCDataFile file(base.c_str());
    if (file.GetStatus() == kxCDataFile::kReadError)
    {
        DebugLog(TString::Format("A save of %s was cut short, but the file cannot be read; its "
                                 "\".prev\" is left for later",
                                 fileName.CStr()));
        return false;
    }
    if (Counted(file, listGeneration))
        return (DiskCalls().unlink(previous.c_str()) == 0 && SyncFolderOf(previous)) ||
               errno == ENOENT;
    if (PutBack(path, previous))
    {
        DebugLog(TString::Format("A save cut short did not count: %s is back as it was before it",
                                 fileName.CStr()));
        return true;
    }
    DebugLog(TString::Format("A save cut short did not count, but %s could not be put back (%s)",
                             fileName.CStr(), std::strerror(errno)));
    return false;
}

// The names (without ".dat") of the player files that have a ".prev" beside them.
std::vector<std::string> FilesWithPrevious()
{
    std::vector<std::string> bases;
    if (gUserFolder.IsEmpty())
        return bases;
    const std::string ending = std::string(".dat") + std::string(kPreviousSuffix);
    for (const TFolderEntry& entry : ListFolder(gUserFolder))
    {
        const std::string name = entry.name.CStr();
        if (entry.isFolder || name.size() <= ending.size() ||
            name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        const std::string base = name.substr(0, name.size() - ending.size());
        if (kxCProfileManager::IsPlayerFileName(base.c_str()))
            bases.push_back(base);
    }
    return bases;
}

// A ".prev" of an earlier save that could be neither finished nor undone (of any player, not
// only those of this save) holds a player's old file or its mark. Each is resolved against the
// list on disk before a new list takes its name, or that list would count a player file whose
// save never did. False when one is left.
bool ResolveEveryPrevious(const kxCDataFile& list)
{
    const std::vector<std::string> bases = FilesWithPrevious();
    if (bases.empty())
        return true;
    int generation = 0;
    if (!GenerationOnDisk(list, &generation))
        return false;
    bool resolved = true;
    for (const std::string& base : bases)
        resolved = ResolvePrevious(base, generation) && resolved;
    return resolved;
}

// One player file of a save: its new image under a temporary name, and where its old file
// waits meanwhile.
struct PlayerStep
{
    TReplacingFile file;
    std::string path;
    std::string previous;
    bool setAside = false;
};

void PutBackAll(std::vector<PlayerStep>& steps, const std::vector<kxCDataFile*>& players)
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        if (steps[i].setAside && !PutBack(steps[i].path, steps[i].previous))
            DebugLog(TString::Format("%s could not be put back yet; the next save or start puts "
                                     "it back",
                                     players[i]->GetFileName().CStr()));
    }
}

// Without a list to pair them with, each player file is replaced on its own.
SaveResult SaveEachAlone(const std::vector<kxCDataFile*>& players)
{
    bool saved = true;
    for (kxCDataFile* player : players)
        saved = player->Save() && saved;
    return saved ? SaveResult::kSaved : SaveResult::kNotSaved;
}

} // namespace

SaveResult CommitSave(kxCDataFile& list, const std::vector<kxCDataFile*>& players)
{
    // Only a file that could not be read is left out: the rest of the save is still made.
    std::vector<kxCDataFile*> files;
    bool changed = list.CanSave() && list.IsDirty();
    for (kxCDataFile* player : players)
    {
        if (player && player->CanSave())
        {
            files.push_back(player);
            changed = changed || player->IsDirty();
        }
    }
    if (!changed)
        return SaveResult::kSaved;
    std::vector<const kxCDataFile*> stores(players.begin(), players.end());
    stores.push_back(&list);
    for (const kxCDataFile* store : stores)
    {
        if (store && !store->CanSave())
            DebugLog(TString::Format("%s could not be read when the game started: it is left "
                                     "out of the save and not written over",
                                     store->GetFileName().CStr()));
    }
    const int generation = NextGeneration(list);
    list.SetInt(kSaveGeneration, generation);
    for (kxCDataFile* player : files)
        player->SetInt(kSaveGeneration, generation);
    if (!list.CanSave())
        return SaveEachAlone(files);

    std::vector<PlayerStep> steps(files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        if (!Prepare(*files[i], steps[i].file))
            return SaveResult::kNotSaved;
        steps[i].path = steps[i].file.GetTarget();
        steps[i].previous = steps[i].path + std::string(kPreviousSuffix);
    }
    TReplacingFile newList;
    if (!Prepare(list, newList))
        return SaveResult::kNotSaved;
    if (!ResolveEveryPrevious(list))
    {
        LogNotSaved(list, files, "resolving an earlier save's \".prev\"");
        return SaveResult::kNotSaved;
    }
    for (PlayerStep& step : steps)
    {
        if (!StepAside(step.path, step.previous))
        {
            const int error = errno;
            PutBackAll(steps, files);
            errno = error;
            LogNotSaved(list, files, "setting the old player file aside");
            return SaveResult::kNotSaved;
        }
        step.setAside = true;
    }
    // Until the list takes its name, the old player files can come back.
    bool placed = true;
    for (PlayerStep& step : steps)
        placed = placed && step.file.Replace();
    if (!placed || (!steps.empty() && !SyncFolderOf(steps.front().path)) || !newList.Replace())
    {
        LogNotSaved(list, files, "putting the new files in place");
        PutBackAll(steps, files);
        return SaveResult::kNotSaved;
    }
    const SaveResult result = Finished(list, files, SyncFolderOf(newList.GetTarget()));
    // A ".prev" left here is resolved later: the list is as new as the player file.
    bool removed = false;
    for (const PlayerStep& step : steps)
        removed = DiskCalls().unlink(step.previous.c_str()) == 0 || removed;
    if (removed)
        SyncFolderOf(newList.GetTarget());
    return result;
}

void RecoverInterruptedSaves(int listGeneration)
{
    for (const std::string& base : FilesWithPrevious())
        ResolvePrevious(base, listGeneration);
}

TString CommittedPlayerFile(const TString& base, const kxCDataFile& list)
{
    const TString fileName = base + ".dat";
    const TString path = UserFileDiskPath(fileName);
    const std::string previous = std::string(path.CStr()) + std::string(kPreviousSuffix);
    int generation = 0;
    if (path.IsEmpty() || access(previous.c_str(), F_OK) != 0 ||
        !GenerationOnDisk(list, &generation))
        return fileName;
    const kxCDataFile file(base);
    if (file.GetStatus() == kxCDataFile::kReadError || Counted(file, generation))
        return fileName;
    DebugLog(TString::Format("A save of %s was cut short and could not be undone yet: the player "
                             "is read as the last save that counted left them",
                             fileName.CStr()));
    return IsEmptyFile(previous) ? TString() : fileName + TString(kPreviousSuffix.data());
}

} // namespace TS50
