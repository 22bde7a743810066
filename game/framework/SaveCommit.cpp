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
#include <memory>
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

// The save of the player file counted: it is no newer than the newest generation that did.
bool Counted(const kxCDataFile& file, int countedUpTo)
{
    return file.GetStatus() == kxCDataFile::kLoaded && file.GetInt(kSaveGeneration) <= countedUpTo;
}

TString CutSaveKey(const std::string& base)
{
    return TString::Format("%s%s", kCutSaveBound, base.c_str());
}

// The newest generation of the player file base + ".dat" that counted, by the list: the list's
// own, or the one it keeps for a cut-short save whose file could not be read when it was saved.
int CountedUpTo(const kxCDataFile& list, const std::string& base)
{
    const int generation = list.GetInt(kSaveGeneration);
    if (list.GetString(CutSaveKey(base)).IsEmpty())
        return generation;
    return std::min(generation, list.GetInt(CutSaveKey(base)));
}

// The list as it is on disk; null when the list there cannot be read.
std::unique_ptr<kxCDataFile> ListOnDisk(const kxCDataFile& list)
{
    const std::string name = list.GetFileName().CStr();
    auto onDisk = std::make_unique<kxCDataFile>(name.substr(0, name.size() - 4).c_str());
    if (onDisk->GetStatus() != kxCDataFile::kLoaded && onDisk->GetStatus() != kxCDataFile::kMissing)
        return nullptr;
    return onDisk;
}

enum class Resolved
{
    kDone,
    // The player file cannot be read: the pair stays as it is until it can.
    kUnreadable,
    kLeft,
};

// Resolves the ".prev" of the player file base + ".dat": the file counts when its generation is
// no newer than countedUpTo.
Resolved ResolvePrevious(const std::string& base, int countedUpTo)
{
    const TString fileName = TString(base.c_str()) + ".dat";
    const std::string path = UserFileDiskPath(fileName).CStr();
    const std::string previous = path + std::string(kPreviousSuffix);
    const kxCDataFile file(base.c_str());
    if (file.GetStatus() == kxCDataFile::kReadError)
    {
        DebugLog(TString::Format("A save of %s was cut short, but the file cannot be read; it "
                                 "and its \".prev\" are left as they are for later",
                                 fileName.CStr()));
        return Resolved::kUnreadable;
    }
    if (Counted(file, countedUpTo))
    {
        const bool gone = (DiskCalls().unlink(previous.c_str()) == 0 && SyncFolderOf(previous)) ||
                          errno == ENOENT;
        return gone ? Resolved::kDone : Resolved::kLeft;
    }
    if (PutBack(path, previous))
    {
        DebugLog(TString::Format("A save cut short did not count: %s is back as it was before it",
                                 fileName.CStr()));
        return Resolved::kDone;
    }
    DebugLog(TString::Format("A save cut short did not count, but %s could not be put back (%s)",
                             fileName.CStr(), std::strerror(errno)));
    return Resolved::kLeft;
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

bool IsInSave(const std::string& base, const std::vector<kxCDataFile*>& files)
{
    const TString fileName = TString(base.c_str()) + ".dat";
    return std::any_of(files.begin(), files.end(),
                       [&](const kxCDataFile* file) { return file->GetFileName() == fileName; });
}

// A ".prev" of an earlier save that could be neither finished nor undone (of any player, not
// only those of this save) holds a player's old file or its mark. Each is resolved against the
// list on disk before a new list takes its name, or that list would count a player file whose
// save never did. One whose player file cannot be read stays, untouched: the new list keeps the
// generation that file is to be judged against, so a later start that can read it resolves it
// as this one would have. False when a pair is left that the new list cannot carry: its
// player's file is part of this save, or it could not be resolved for another reason.
bool ResolveEveryPrevious(kxCDataFile& list, const std::vector<kxCDataFile*>& files)
{
    list.EraseAllContaining(kCutSaveBound);
    const std::vector<std::string> bases = FilesWithPrevious();
    if (bases.empty())
        return true;
    const std::unique_ptr<kxCDataFile> onDisk = ListOnDisk(list);
    if (!onDisk)
        return false;
    bool resolved = true;
    for (const std::string& base : bases)
    {
        const int countedUpTo = CountedUpTo(*onDisk, base);
        switch (ResolvePrevious(base, countedUpTo))
        {
        case Resolved::kDone:
            break;
        case Resolved::kUnreadable:
            if (IsInSave(base, files))
                resolved = false;
            else
                list.SetInt(CutSaveKey(base), countedUpTo);
            break;
        case Resolved::kLeft:
            resolved = false;
            break;
        }
    }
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

// Only a file that could not be read is left out: the rest of the save is still made.
std::vector<kxCDataFile*> PlayersToWrite(const std::vector<kxCDataFile*>& players)
{
    std::vector<kxCDataFile*> files;
    for (kxCDataFile* player : players)
    {
        if (player && player->CanSave())
            files.push_back(player);
    }
    return files;
}

void LogLeftOut(const kxCDataFile& list, const std::vector<kxCDataFile*>& players)
{
    std::vector<const kxCDataFile*> stores(players.begin(), players.end());
    stores.push_back(&list);
    for (const kxCDataFile* store : stores)
    {
        if (store && !store->CanSave())
            DebugLog(TString::Format("%s could not be read when it was loaded: it is left out of "
                                     "the save and not written over",
                                     store->GetFileName().CStr()));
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
    const std::vector<kxCDataFile*> files = PlayersToWrite(players);
    if (!(list.CanSave() && list.IsDirty()) &&
        std::none_of(files.begin(), files.end(),
                     [](const kxCDataFile* file) { return file->IsDirty(); }))
        return SaveResult::kSaved;
    LogLeftOut(list, players);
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
    // Before the list's image is made: it carries what stays of the earlier saves' pairs.
    if (!ResolveEveryPrevious(list, files))
    {
        LogNotSaved(list, files, "resolving an earlier save's \".prev\"");
        return SaveResult::kNotSaved;
    }
    TReplacingFile newList;
    if (!Prepare(list, newList))
        return SaveResult::kNotSaved;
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

void RecoverInterruptedSaves(const kxCDataFile& list)
{
    for (const std::string& base : FilesWithPrevious())
        ResolvePrevious(base, CountedUpTo(list, base));
}

TString CommittedPlayerFile(const TString& base, const kxCDataFile& list)
{
    const TString fileName = base + ".dat";
    const TString path = UserFileDiskPath(fileName);
    const std::string previous = std::string(path.CStr()) + std::string(kPreviousSuffix);
    if (path.IsEmpty() || access(previous.c_str(), F_OK) != 0)
        return fileName;
    const std::unique_ptr<kxCDataFile> onDisk = ListOnDisk(list);
    if (!onDisk)
        return fileName;
    const kxCDataFile file(base);
    if (file.GetStatus() == kxCDataFile::kReadError ||
        Counted(file, CountedUpTo(*onDisk, base.CStr())))
        return fileName;
    DebugLog(TString::Format("A save of %s was cut short and could not be undone yet: the player "
                             "is read as the last save that counted left them",
                             fileName.CStr()));
    return IsEmptyFile(previous) ? TString() : fileName + TString(kPreviousSuffix.data());
}

} // namespace TS50
