#pragma once

// The players of the game: the global data file "globalValues.dat" (the profile list, the
// selected profile, the high-score table) and the current player (kxCUserSettings) with their
// own file. Saves run as jobs of the thread manager while the screen fade shows its saving
// message.
//
// A save writes the list and the current player's file as one (SaveCommit.h): after a crash
// both load as the same save. A player left (for another, or a new one) while their changes
// cannot be saved keeps them in memory; every later save writes them with the list.
//
// A damaged file (failing its checksum, or a global file naming a player file that is not
// "user" followed by hexadecimal digits) is moved aside as "<file>.damaged" (".damaged<n>" when
// an older copy holds that name) when it is found, before anything can be saved over it, and
// the player is told once. Nothing else goes: a
// damaged player file restarts that profile, a damaged global file starts an empty list whose
// new profiles never take a file name that is still on disk. A file that cannot be read at all
// (permissions, an I/O error), at the start or when its player is chosen, is not damaged: it
// stays where it is, unread and never saved over, and the player is told once.

#include "core/platform/TString.h"

#include <memory>
#include <vector>

namespace TS50
{

class kxCDataFile;
class kxCUserSettings;

// What the profile manager asks of the game around it. The defaults ask the platform object
// whether saving is allowed and show the screen fade's saving message; the damaged-save
// message needs the menus, so the game's start-up installs a host that shows it (without one,
// damage is only logged).
class kxIProfileHost
{
public:
    virtual ~kxIProfileHost() = default;
    // Whether the platform lets the game save now.
    virtual bool CanSave();
    // Shown while the save job of that thread id runs.
    virtual void ShowSavingMessage(int threadId);
    // Opens the message that tells the player a saved game was damaged or could not be read;
    // the label names its text in the string table.
    virtual void ShowDamagedSaveMessage(const char* /*label*/) {}
    // Whether that message is still open.
    virtual bool IsDamagedSaveMessageOpen() { return false; }
};

class kxCProfileManager
{
public:
    // Makes gProfileManager and loads the global file and the last player.
    static void Create();
    // The host stays the caller's; null restores the default.
    static void SetHost(kxIProfileHost* host);

    kxCProfileManager();
    // Saves what changed at once, without a saving message.
    virtual ~kxCProfileManager();
    kxCProfileManager(const kxCProfileManager&) = delete;
    kxCProfileManager& operator=(const kxCProfileManager&) = delete;

    void LoadGlobals();

    TString GetGlobalValue(TString key) const;
    kxCDataFile* GetGlobalFile() const { return mGlobals.get(); }
    kxCUserSettings* GetCurrentPlayer() const { return mPlayer.get(); }

    int GetProfileCount() const;
    TString GetProfileName(int slot) const;
    TString GetProfileFileName(int slot) const;
    bool ProfileNameExists(TString name) const;
    // The first "user%02x" that no profile uses, no file on disk has (nor its ".prev") and no
    // deleted player's file still waiting for its removal has.
    TString FindFreeFileName() const;
    // False for a name a profile already has, or one the data file cannot hold.
    bool NewProfile(TString name, bool casualMode);
    void SelectProfile(int slot, bool applyVolumes);
    void DeleteCurrentProfile();
    bool HasCurrentLocation() const;
    void Save(bool askPlatform);
    // True while a message about a damaged or unreadable save is still to be shown or open.
    bool CheckCorruptSave();
    // Changes that a save could not write yet (a full disk, a folder that cannot be written),
    // and progress made on the stand-in for a file that could not be read, which is never saved
    // over (what the player changed there, whether still playing or left).
    bool HasUnsavedChanges() const;
    // The game ends: what changed is saved at once. When some of it still could not be, the
    // player is told through the damaged-save message; true, as CheckCorruptSave, while a
    // message is still to be shown or open.
    bool SaveBeforeQuit();

    // The current player's values.
    TString GetString(TString key) const;
    void SetString(TString key, TString value);
    int GetInt(TString key) const;

    bool IsSaveDamaged() const { return mMessageOpen || !mMessages.empty(); }

    // Player file names as the profile list must hold them: "user" and two or more lower-case
    // hexadecimal digits. Anything else is never opened, moved or deleted.
    static bool IsPlayerFileName(const TString& name);

private:
    static int SaveFilesJob(void* manager);
    void RunSaveJob(int (*job)(void*));
    // The list, the current player's file and the files of players left unsaved as one save;
    // once the list is saved, the removed player's file goes.
    void SaveFiles();
    // The player being left, saved at once together with the list; when that fails, their file
    // stays in memory with the players left unsaved.
    void SaveOutgoingPlayer();
    // Makes the player of that file current: the file kept in memory when they were left
    // unsaved, or else as the last save that counted left them. A file that cannot be read now
    // is treated as one that could not be read at the start.
    void LoadPlayer(const TString& fileName);
    // Once a save has stored a list without them, the deleted players' files go.
    void RemoveDeletedPlayersFiles();
    // The slots' file names are all player file names.
    bool HasValidFileNames() const;
    // Queues the message of that label, once.
    void NoteProblem(const char* messageLabel);
    void NoteDamage(const TString& fileName);
    // Queues the message about a file that cannot be read, once per file.
    void NoteUnreadable(const TString& fileName);

    std::unique_ptr<kxCDataFile> mGlobals;
    std::unique_ptr<kxCUserSettings> mPlayer;
    // The files of deleted profiles, each deleted once a save has left it out of the list.
    std::vector<TString> mRemovedFiles;
    // The files of players left while their changes could not be saved: every save writes them
    // with the list until one succeeds, so no save of the list lacks their part.
    std::vector<std::unique_ptr<kxCDataFile>> mLeftUnsaved;
    // The messages still to be shown, and whether one is open.
    std::vector<const char*> mMessages;
    bool mMessageOpen = false;
    // The files the player was told could not be read.
    std::vector<TString> mUnreadableTold;
    // A player left their stand-in for an unreadable file after playing on it.
    bool mUnreadableProgressDropped = false;
};

extern kxCProfileManager* gProfileManager;

// The current player plays in casual mode; without a profile manager the game answers as for
// a casual player.
bool IsCasualModePlayer();

// Moves the damaged user file aside as "<name>.damaged" (or "<name>.damaged2", 3, ... so that
// no older copy is replaced) and logs both names; false, with a log line, when it stays.
bool SetDamagedFileAside(const TString& name);

} // namespace TS50
