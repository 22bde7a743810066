#include "game/framework/kxCProfileManager.h"

#include "game/framework/GameRandom.h"
#include "game/framework/SaveCommit.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/files/FileSystem.h"
#include "core/files/TReplacingFile.h"
#include "core/platform/Log.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

kxCProfileManager* gProfileManager = nullptr;

namespace
{

kxIProfileHost gDefaultHost;
kxIProfileHost* gHost = &gDefaultHost;

constexpr const char* kLastProfile = "lastProfile";
// The string-table labels of what the player is told.
constexpr const char* kDamagedMessage = "savecorrupt";
constexpr const char* kUnreadableMessage = "saveunreadable";
constexpr const char* kUnsavedMessage = "savefailed";

TString SlotKey(const char* base, int slot)
{
    return TString::Format("%s%d", base, slot);
}

bool IsOnDisk(const TString& userFileName)
{
    const TString path = ResolveFilePath(TString("user:") + userFileName, false);
    return !path.IsEmpty() && DiskFileAccess(path, 0);
}

} // namespace

bool kxIProfileHost::CanSave()
{
    return kxCPlatformCV::Instance()->CanSave();
}

void kxIProfileHost::ShowSavingMessage(int threadId)
{
    if (kxIScreenFade* fade = FindScreenFade())
        fade->ShowSavingMessage(threadId);
}

bool SetDamagedFileAside(const TString& name)
{
    TString aside = name + ".damaged";
    for (int copy = 2; IsOnDisk(aside); ++copy)
        aside = TString::Format("%s.damaged%d", name.CStr(), copy);
    if (!FileRename(TString("user:") + name, TString("user:") + aside))
    {
        DebugLog(TString::Format("The damaged save %s could not be moved aside as %s", name.CStr(),
                                 aside.CStr()));
        return false;
    }
    DebugLog(
        TString::Format("The damaged save %s was moved aside as %s", name.CStr(), aside.CStr()));
    return true;
}

bool IsCasualModePlayer()
{
    return !gProfileManager || gProfileManager->GetCurrentPlayer()->IsCasualMode();
}

void kxCProfileManager::Create()
{
    delete gProfileManager;
    // Temporary files of writes a crash cut short are of no use any more.
    if (!gUserFolder.IsEmpty())
        TReplacingFile::RemoveStale(gUserFolder.CStr());
    gProfileManager = new kxCProfileManager();
    gProfileManager->LoadGlobals();
}

void kxCProfileManager::SetHost(kxIProfileHost* host)
{
    gHost = host ? host : &gDefaultHost;
}

kxCProfileManager::kxCProfileManager() = default;

kxCProfileManager::~kxCProfileManager()
{
    SaveFiles();
}

bool kxCProfileManager::IsPlayerFileName(const TString& name)
{
    const char* text = name.CStr();
    if (name.ByteLength() < 6 || TString(text, 4) != TString("user"))
        return false;
    for (const char* c = text + 4; *c; ++c)
    {
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f')))
            return false;
    }
    return true;
}

bool kxCProfileManager::HasValidFileNames() const
{
    const int count = GetProfileCount();
    for (int slot = 0; slot < count; ++slot)
    {
        const TString name = GetProfileFileName(slot);
        if (!IsPlayerFileName(name))
        {
            DebugLog(TString::Format("globalValues.dat names \"%s\" as the file of profile %d: "
                                     "not a player file; the profile list counts as damaged",
                                     name.CStr(), slot));
            return false;
        }
    }
    return true;
}

void kxCProfileManager::NoteProblem(const char* messageLabel)
{
    if (std::find(mMessages.begin(), mMessages.end(), messageLabel) == mMessages.end())
        mMessages.push_back(messageLabel);
}

void kxCProfileManager::NoteDamage(const TString& fileName)
{
    SetDamagedFileAside(fileName);
    NoteProblem(kDamagedMessage);
}

void kxCProfileManager::NoteUnreadable(const TString& fileName)
{
    if (std::find(mUnreadableTold.begin(), mUnreadableTold.end(), fileName) !=
        mUnreadableTold.end())
        return;
    mUnreadableTold.push_back(fileName);
    NoteProblem(kUnreadableMessage);
}

void kxCProfileManager::LoadGlobals()
{
    mMessages.clear();
    mMessageOpen = false;
    mLeftUnsaved.clear();
    mUnreadableTold.clear();
    mUnreadableProgressDropped = false;
    mPlayer = std::make_unique<kxCUserSettings>(TString());
    mGlobals = std::make_unique<kxCDataFile>("globalValues");

    if (mGlobals->GetStatus() == kxCDataFile::kReadError)
    {
        // Left where it is: the list starts empty and is not saved over it.
        NoteUnreadable(mGlobals->GetFileName());
        mGlobals->SetInt(kLastProfile, -1);
        // Only what the player changes from here on is progress that cannot be saved.
        mGlobals->MarkSaved();
        return;
    }
    if (mGlobals->GetStatus() == kxCDataFile::kDamaged || !HasValidFileNames())
    {
        NoteDamage(mGlobals->GetFileName());
        // The list starts empty: a copy left in place (when the move failed) is not read.
        mGlobals = std::make_unique<kxCDataFile>("globalValues");
        mGlobals->EraseAllContaining(TString());
        mGlobals->SetInt(kLastProfile, -1);
        return;
    }
    RecoverInterruptedSaves(*mGlobals);

    // Every player file is checked before any is selected, so a damaged one is moved aside
    // before a save could replace it. One that cannot be read stays where it is.
    const int count = GetProfileCount();
    for (int slot = 0; slot < count; ++slot)
    {
        const TString fileName = GetProfileFileName(slot);
        const int status = kxCDataFile(fileName).GetStatus();
        if (status == kxCDataFile::kDamaged)
            NoteDamage(fileName + ".dat");
        else if (status == kxCDataFile::kReadError)
            NoteUnreadable(fileName + ".dat");
    }

    if (mGlobals->GetString(kLastProfile).IsEmpty())
    {
        mGlobals->SetInt(kLastProfile, -1);
        return;
    }
    const int last = mGlobals->GetInt(kLastProfile);
    if (last == -1)
        return;
    if (last < 0 || last >= count)
    {
        DebugLog(TString::Format("globalValues.dat selects profile %d of %d; none is selected",
                                 last, count));
        mGlobals->SetInt(kLastProfile, -1);
        return;
    }
    SelectProfile(last, true);
}

TString kxCProfileManager::GetGlobalValue(TString key) const
{
    return mGlobals->GetString(key);
}

int kxCProfileManager::GetProfileCount() const
{
    int count = 0;
    while (mGlobals->GetPairs().count(SlotKey("profile", count)) != 0)
        ++count;
    return count;
}

TString kxCProfileManager::GetProfileName(int slot) const
{
    return mGlobals->GetString(SlotKey("profile", slot));
}

TString kxCProfileManager::GetProfileFileName(int slot) const
{
    return mGlobals->GetString(SlotKey("profileFn", slot));
}

bool kxCProfileManager::ProfileNameExists(TString name) const
{
    const int count = GetProfileCount();
    for (int slot = 0; slot < count; ++slot)
    {
        if (GetProfileName(slot) == name)
            return true;
    }
    return false;
}

TString kxCProfileManager::FindFreeFileName() const
{
    const int count = GetProfileCount();
    for (int number = 0;; ++number)
    {
        const TString name = TString::Format("user%02x", number);
        // A ".prev" holds a player file that a cut-short save may still put back; a deleted
        // player's file still waits for the save that removes it.
        bool used = IsOnDisk(name + ".dat") || IsOnDisk(name + ".dat.prev") ||
                    std::find(mRemovedFiles.begin(), mRemovedFiles.end(), name + ".dat") !=
                        mRemovedFiles.end();
        for (int slot = 0; slot < count && !used; ++slot)
            used = GetProfileFileName(slot) == name;
        if (!used)
            return name;
    }
}

bool kxCProfileManager::NewProfile(TString name, bool casualMode)
{
    if (ProfileNameExists(name))
        return false;
    // A name the profile list cannot store would leave a player file without its slot.
    if (name.IsEmpty() || name.FindChar('\t', 0) >= 0 ||
        static_cast<int>(std::strlen(name.CStr())) != name.ByteLength())
    {
        DebugLog(TString::Format("Refused the profile name \"%s\"", name.CStr()));
        return false;
    }
    // Before the list names the new player: that save must not name a file not yet written.
    SaveOutgoingPlayer();
    const int slot = GetProfileCount();
    mGlobals->SetString(SlotKey("profile", slot), name);
    mGlobals->SetString(SlotKey("profileFn", slot), FindFreeFileName());

    LoadPlayer(GetProfileFileName(slot));

    mPlayer->SetCasualMode(casualMode);
    mGlobals->SetInt(kLastProfile, slot);
    mPlayer->SetPlayerIdHash(static_cast<uint16_t>(NextRandom()));
    Save(false);
    return true;
}

void kxCProfileManager::SaveOutgoingPlayer()
{
    // With the list, as one save: written alone the player's file would step outside the
    // pairing that lets a cut-short save be told from a finished one. Nothing to write when the
    // player has not changed since the last save, or when their file could not be read.
    kxCDataFile* file = mPlayer->GetDataFile();
    if (!file || !file->IsDirty())
        return;
    if (!file->CanSave())
    {
        // Played on a stand-in for a file that could not be read: that progress goes now.
        mUnreadableProgressDropped = true;
        return;
    }
    SaveFiles();
    // The list already holds this player's part of the changes: their file must reach the disk
    // with it, so it waits in memory for the next save rather than being dropped.
    if (file->IsDirty())
        mLeftUnsaved.push_back(mPlayer->ReleaseDataFile());
}

void kxCProfileManager::LoadPlayer(const TString& fileName)
{
    mPlayer->DropDataFile();
    const TString stored = fileName + ".dat";
    for (auto left = mLeftUnsaved.begin(); left != mLeftUnsaved.end(); ++left)
    {
        if ((*left)->GetFileName() == stored)
        {
            mPlayer->Resume(std::move(*left));
            mLeftUnsaved.erase(left);
            return;
        }
    }
    mPlayer->Load(fileName, CommittedPlayerFile(fileName, *mGlobals));
    kxCDataFile* file = mPlayer->GetDataFile();
    if (file && !file->CanSave())
    {
        // As at the start: the file stays as it is, the player is told, and the stand-in set up
        // for them holds nothing of theirs to save until they play.
        NoteUnreadable(file->GetFileName());
        file->MarkSaved();
    }
}

void kxCProfileManager::SelectProfile(int slot, bool applyVolumes)
{
    SaveOutgoingPlayer();
    LoadPlayer(GetProfileFileName(slot));
    mGlobals->SetInt(kLastProfile, slot);
    if (applyVolumes)
        ApplyVolumeSettings();
}

void kxCProfileManager::DeleteCurrentProfile()
{
    const int slot = mGlobals->GetInt(kLastProfile);
    const int count = GetProfileCount();
    if (!mPlayer->GetDataFile() || slot < 0 || slot >= count)
    {
        DebugLog("No profile is selected; none was deleted");
        return;
    }
    mRemovedFiles.push_back(mPlayer->GetDataFile()->GetFileName());

    for (int i = slot; i < count - 1; ++i)
    {
        mGlobals->SetString(SlotKey("profile", i), GetProfileName(i + 1));
        mGlobals->SetString(SlotKey("profileFn", i), GetProfileFileName(i + 1));
    }
    // No slot above the last one exists, so these match the last slot's two keys only.
    mGlobals->EraseAllContaining(SlotKey("profile", count - 1));
    mGlobals->EraseAllContaining(SlotKey("profileFn", count - 1));

    mPlayer->DropDataFile();
    if (count > 1)
        SelectProfile(slot < count - 1 ? slot : slot - 1, false);
    else
    {
        mPlayer = std::make_unique<kxCUserSettings>(TString());
        mGlobals->SetInt(kLastProfile, -1);
    }
    RunSaveJob(SaveFilesJob);
}

bool kxCProfileManager::HasCurrentLocation() const
{
    return !mPlayer->GetCurrentLocation().IsEmpty();
}

void kxCProfileManager::Save(bool askPlatform)
{
    if (askPlatform && !gHost->CanSave())
        return;
    const kxCDataFile* player = mPlayer->GetDataFile();
    if (!mGlobals->IsDirty() && !(player && player->IsDirty()) && mLeftUnsaved.empty())
        return;
    RunSaveJob(SaveFilesJob);
}

void kxCProfileManager::RunSaveJob(int (*job)(void*))
{
    if (!gThreadManager)
    {
        job(this);
        return;
    }
    gHost->ShowSavingMessage(gThreadManager->StartThread(job, this, 0.0f));
}

bool kxCProfileManager::CheckCorruptSave()
{
    if (mMessageOpen)
    {
        if (gHost->IsDamagedSaveMessageOpen())
            return true;
        mMessageOpen = false;
    }
    if (mMessages.empty())
        return false;
    // Damaged files were moved aside and unreadable ones left alone when they were found:
    // nothing is left to delete.
    gHost->ShowDamagedSaveMessage(mMessages.front());
    mMessages.erase(mMessages.begin());
    mMessageOpen = true;
    return true;
}

bool kxCProfileManager::HasUnsavedChanges() const
{
    const kxCDataFile* player = mPlayer->GetDataFile();
    return mGlobals->IsDirty() || (player && player->IsDirty()) || !mLeftUnsaved.empty() ||
           mUnreadableProgressDropped;
}

bool kxCProfileManager::SaveBeforeQuit()
{
    SaveFiles();
    if (HasUnsavedChanges())
    {
        DebugLog("The game ends with changes that could not be saved; the player is told");
        NoteProblem(kUnsavedMessage);
    }
    return CheckCorruptSave();
}

void kxCProfileManager::SaveFiles()
{
    std::vector<kxCDataFile*> players;
    if (kxCDataFile* current = mPlayer->GetDataFile())
        players.push_back(current);
    for (const std::unique_ptr<kxCDataFile>& left : mLeftUnsaved)
        players.push_back(left.get());
    const SaveResult result = CommitSave(*mGlobals, players);
    std::erase_if(mLeftUnsaved,
                  [](const std::unique_ptr<kxCDataFile>& left) { return !left->IsDirty(); });
    if (result == SaveResult::kNotSaved)
        return;
    RemoveDeletedPlayersFiles();
}

void kxCProfileManager::RemoveDeletedPlayersFiles()
{
    // The list no longer names the removed players, so their files can go: a crash before this
    // leaves a file nobody names, never a deleted player back in the list. A file the saved
    // list does name is some player's now and stays.
    const int count = GetProfileCount();
    for (const TString& removed : mRemovedFiles)
    {
        bool named = false;
        for (int slot = 0; slot < count && !named; ++slot)
            named = GetProfileFileName(slot) + ".dat" == removed;
        if (named)
            DebugLog(TString::Format("The file %s of a deleted player is named by the profile "
                                     "list again; it stays",
                                     removed.CStr()));
        // A player deleted before any save could write their file has none to remove.
        else if (IsOnDisk(removed) && !kxCFileCV::DeleteUserFile(removed))
            DebugLog(TString::Format("The file %s of a deleted player could not be removed, "
                                     "or its removal could not be synced",
                                     removed.CStr()));
    }
    mRemovedFiles.clear();
}

int kxCProfileManager::SaveFilesJob(void* manager)
{
    static_cast<kxCProfileManager*>(manager)->SaveFiles();
    return 0;
}

TString kxCProfileManager::GetString(TString key) const
{
    return mPlayer->GetString(key);
}

void kxCProfileManager::SetString(TString key, TString value)
{
    if (kxCDataFile* file = mPlayer->GetDataFile())
        file->SetString(key, value);
}

int kxCProfileManager::GetInt(TString key) const
{
    const kxCDataFile* file = mPlayer->GetDataFile();
    return file ? file->GetInt(key) : 0;
}

} // namespace TS50
