#pragma once

// The players of the game: the global data file "globalValues.dat" (the profile list, the
// selected profile, the high-score table) and the current player (kxCUserSettings) with their
// own file. Saves run as jobs of the thread manager while the screen fade shows its saving
// message.
//
// A damaged file (unreadable, failing its checksum, or a global file naming a player file that
// is not "user" followed by hexadecimal digits) is moved aside as "<file>.damaged" when it is
// found, before anything can be saved over it, and the player is told once. Nothing else goes:
// a damaged player file restarts that profile, a damaged global file starts an empty list whose
// new profiles never take a file name that is still on disk.

#include "core/platform/TString.h"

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
    // Opens the message that tells the player a saved game was damaged.
    virtual void ShowDamagedSaveMessage() {}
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
    kxCDataFile* GetGlobalFile() const { return mGlobals; }
    kxCUserSettings* GetCurrentPlayer() const { return mPlayer; }

    int GetProfileCount() const;
    TString GetProfileName(int slot) const;
    TString GetProfileFileName(int slot) const;
    bool ProfileNameExists(TString name) const;
    // The first "user%02x" that no profile uses and no file on disk has.
    TString FindFreeFileName() const;
    // False for a name a profile already has, or one the data file cannot hold.
    bool NewProfile(TString name, bool casualMode);
    void SelectProfile(int slot, bool applyVolumes);
    void DeleteCurrentProfile();
    bool HasCurrentLocation() const;
    void Save(bool askPlatform);
    // True while the message about a damaged save is still to be shown or open.
    bool CheckCorruptSave();

    // The current player's values.
    TString GetString(TString key) const;
    void SetString(TString key, TString value);
    int GetInt(TString key) const;

    bool IsSaveDamaged() const { return mSaveDamaged; }

    // Player file names as the profile list must hold them: "user" and two or more lower-case
    // hexadecimal digits. Anything else is never opened, moved or deleted.
    static bool IsPlayerFileName(const TString& name);

private:
    static int SaveFilesJob(void* manager);
    static int SaveJob(void* manager);
    void RunSaveJob(int (*job)(void*));
    void SaveFiles();
    // The slots' file names are all player file names.
    bool HasValidFileNames() const;
    void NoteDamage(const TString& fileName);

    kxCDataFile* mGlobals = nullptr;
    kxCUserSettings* mPlayer = nullptr;
    // The file of the profile removed last, deleted by the next removal save.
    TString mRemovedFile;
    bool mSaveDamaged = false;
    bool mDamageReported = false;
};

extern kxCProfileManager* gProfileManager;

// Moves the damaged user file aside as "<name>.damaged" (or "<name>.damaged2", 3, ... so that
// no older copy is replaced) and logs both names; false, with a log line, when it stays.
bool SetDamagedFileAside(const TString& name);

} // namespace TS50
