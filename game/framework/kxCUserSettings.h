#pragma once

// The current player: their data file ("user%02x.dat" in the player's data folder) and the
// values read from it when the player is loaded. The player's audio and display choices are
// mirrored into process-wide values that the options menu, the start-up and the audio manager
// read.

#include "core/platform/TString.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class kxCDataFile;

// Effects and music volume, 0 to 1000.
extern int gEffectsVolume;
extern int gMusicVolume;
extern bool gFullScreen;
extern bool gMuteAll;

// Group 0 (effects) and group 1 (music) of the audio manager follow the two volumes; both are
// silent while everything is muted, without the stored volumes changing.
void ApplyVolumeSettings();

class kxCUserSettings
{
public:
    // Loads the player file of that name; an empty name gives a player without a file.
    explicit kxCUserSettings(TString fileName);
    virtual void ResetProgress();
    virtual ~kxCUserSettings();
    kxCUserSettings(const kxCUserSettings&) = delete;
    kxCUserSettings& operator=(const kxCUserSettings&) = delete;

    // The caller drops the previous data file first.
    void Load(TString fileName);
    // The same, with the file's pairs read from the user file storedName (empty: none, as for a
    // missing file) in place of fileName + ".dat".
    void Load(TString fileName, TString storedName);
    void ReadCachedValues();
    // Sets a new, missing or unusable file up for a new player, who inherits the current
    // volumes, full screen and mute choices and plays in casual mode.
    void NewGame();
    void DropDataFile();
    // Hands the data file over to the caller; the player keeps no file.
    std::unique_ptr<kxCDataFile> ReleaseDataFile();
    // Makes a data file kept in memory (a player left before their changes could be saved) the
    // player's again, with the cached values read from it. The caller drops the previous one.
    void Resume(std::unique_ptr<kxCDataFile> file);

    kxCDataFile* GetDataFile() const { return mDataFile; }
    TString GetString(TString key) const;
    TString GetScore() const { return GetString("score"); }
    // The collect counters of the whole game and of the current level (empty when missing).
    TString GetCollectedItems() const { return GetString("collectedItems"); }
    TString GetCollectedItemsThisRound() const { return GetString("collectedItemsThisRound"); }
    TString GetCurrentLocation() const { return mCurrentLocation; }
    void SetCurrentLocation(TString location);
    TString GetInventoryData(TString level) const;
    void SetInventoryData(TString level, TString data);
    TString GetPendingInventoryData(TString level) const;
    void SetPendingInventoryData(TString level, TString data);

    TString GetName() const { return mName; }
    TString GetTutorialsSeen() const { return mTutorialsSeen; }
    // The cached value and the data file's "tutorialsSeen".
    void SetTutorialsSeen(TString seen);
    uint16_t GetPlayerIdHash() const { return mPlayerIdHash; }
    void SetPlayerIdHash(uint16_t id);
    bool IsCasualMode() const { return mCasualMode; }
    void SetCasualMode(bool casual);
    int GetJournalLastPage() const { return mJournalLastPage; }
    // Into "jrnMaxPg" too.
    void SetJournalLastPage(int page);
    int GetJournalCurrentPage() const { return mJournalCurrentPage; }
    // Into "jrnCurrPg" too.
    void SetJournalCurrentPage(int page);
    TString GetLastGui() const { return mLastGui; }

private:
    // Inventories, tutorials, location, score, journal pages and last HUD: what a new player
    // starts without and a finished game gives up.
    void ClearProgress();

    kxCDataFile* mDataFile = nullptr;
    TString mName;
    TString mCurrentLocation;
    TString mTutorialsSeen;
    uint16_t mPlayerIdHash = 0;
    bool mCasualMode = false;
    int mJournalLastPage = 0;
    int mJournalCurrentPage = 0;
    TString mLastGui;
};

} // namespace TS50
