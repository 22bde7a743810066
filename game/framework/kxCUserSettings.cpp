/*
 * Keeps the current player's data file and a cache of values read from it. Each setter writes the
 * cached member and, when a file exists, the file too, while volumes, full screen and mute live in
 * process-wide globals. Load opens the file and then either caches its values or sets it up for a
 * new player; ResetProgress and NewGame share ClearProgress.
 */
#include "game/framework/kxCUserSettings.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxIAudioManager.h"

namespace TS50
{

// Both volumes start at 750 of 1000, which ApplyVolumeSettings turns into 0.75.
int gEffectsVolume = 750;
int gMusicVolume = 750;
bool gFullScreen = true;
bool gMuteAll = false;

void ApplyVolumeSettings()
{
    if (!gAudioManager)
        return;
    // Dividing by 1000 maps the 0–1000 setting to the manager's 0–1 range, so 750 gives 0.75.
    // Muting passes 0 but leaves the stored volume alone, so unmuting restores it.
    gAudioManager->SetGroupVolume(gMuteAll ? 0.0f : float(gEffectsVolume) / 1000.0f, 0);
    gAudioManager->SetGroupVolume(gMuteAll ? 0.0f : float(gMusicVolume) / 1000.0f, 1);
}

kxCUserSettings::kxCUserSettings(TString fileName)
{
    // An empty name makes Load return at once and leaves mDataFile null, which the guarded
    // accessors and setters tolerate.
    Load(fileName);
}

kxCUserSettings::~kxCUserSettings()
{
    DropDataFile();
}

void kxCUserSettings::DropDataFile()
{
    delete mDataFile;
    mDataFile = nullptr;
}

std::unique_ptr<kxCDataFile> kxCUserSettings::ReleaseDataFile()
{
    // Ownership moves into the unique_ptr, and nulling mDataFile keeps the destructor's
    // DropDataFile from deleting the file a second time.
    std::unique_ptr<kxCDataFile> file(mDataFile);
    mDataFile = nullptr;
    return file;
}

void kxCUserSettings::Resume(std::unique_ptr<kxCDataFile> file)
{
    // A null file leaves the cached values and globals as they were.
    mDataFile = file.release();
    if (mDataFile)
        ReadCachedValues();
}

void kxCUserSettings::Load(TString fileName)
{
    // For example, "user05" reads its pairs from "user05.dat".
    Load(fileName, fileName + ".dat");
}

void kxCUserSettings::Load(TString fileName, TString storedName)
{
    if (fileName.IsEmpty())
        return;
    mDataFile = new kxCDataFile(fileName);
    // The pairs are read from storedName only when it differs from the name the data file reports.
    if (storedName != mDataFile->GetFileName())
        mDataFile->LoadFrom(storedName);
    // Any status but kLoaded, such as a missing or unreadable file, turns the same file into a new
    // player's rather than caching unset keys.
    if (mDataFile->GetStatus() == kxCDataFile::kLoaded)
        ReadCachedValues();
    else
        NewGame();
}

void kxCUserSettings::ReadCachedValues()
{
    mName = mDataFile->GetString("pName");
    // The value is kept as an int in the file, and the cast keeps its low 16 bits.
    mPlayerIdHash = static_cast<uint16_t>(mDataFile->GetInt("playerIdHash"));
    // These overwrite the globals left by the previous player. The audio manager is not told here;
    // that takes ApplyVolumeSettings.
    gEffectsVolume = mDataFile->GetInt("sfxVol");
    gMusicVolume = mDataFile->GetInt("musicVol");
    gFullScreen = mDataFile->GetInt("fullScr") != 0;
    gMuteAll = mDataFile->GetInt("muteAll") != 0;
    mCasualMode = mDataFile->GetInt("casualMode") != 0;
    mCurrentLocation = mDataFile->GetString("currentLocation");
    mTutorialsSeen = mDataFile->GetString("tutorialsSeen");
    mJournalLastPage = mDataFile->GetInt("jrnMaxPg");
    mJournalCurrentPage = mDataFile->GetInt("jrnCurrPg");
    mLastGui = mDataFile->GetString("lastGui");
}

void kxCUserSettings::NewGame()
{
    // This runs only after Load has made mDataFile, and it writes the globals in force into the
    // file so the new player keeps them.
    SetPlayerIdHash(0);
    mDataFile->SetInt("musicVol", gMusicVolume);
    mDataFile->SetInt("sfxVol", gEffectsVolume);
    mDataFile->SetInt("fullScr", gFullScreen ? 1 : 0);
    mDataFile->SetInt("muteAll", gMuteAll ? 1 : 0);
    SetCasualMode(true);
    ClearProgress();
}

void kxCUserSettings::ResetProgress()
{
    if (!mDataFile)
        return;
    // ClearProgress dereferences mDataFile without a check, hence the guard above.
    ClearProgress();
    // A level's state is kept under the level's file name: scripted levels end in ".lua", the
    // text levels in ".txt". Both go, or a new game would reopen the old one half played.
    mDataFile->EraseAllContaining(".lua");
    mDataFile->EraseAllContaining(".txt");
}

void kxCUserSettings::ClearProgress()
{
    // Each level's inventory is stored under "invData" followed by the level name, so this blanks
    // every level at once.
    mDataFile->SetAllContaining("invData", TString());
    mDataFile->SetAllContaining("pendInvData", TString());
    mTutorialsSeen = TString();
    mDataFile->SetString("tutorialsSeen", TString());
    SetCurrentLocation(TString());
    mDataFile->SetString("score", TString());
    mJournalCurrentPage = 0;
    mDataFile->SetInt("jrnCurrPg", 0);
    // The furthest journal page survives cleared progress; only a negative value is brought back
    // to 0.
    if (mJournalLastPage < 0)
    {
        mJournalLastPage = 0;
        mDataFile->SetInt("jrnMaxPg", 0);
    }
    mLastGui = TString();
    mDataFile->SetString("lastGui", TString());
}

TString kxCUserSettings::GetString(TString key) const
{
    // Without a data file every key reads as empty.
    return mDataFile ? mDataFile->GetString(key) : TString();
}

void kxCUserSettings::SetCurrentLocation(TString location)
{
    mCurrentLocation = location;
    if (mDataFile)
        mDataFile->SetString("currentLocation", location);
}

TString kxCUserSettings::GetInventoryData(TString level) const
{
    // The key is the prefix followed by the level name, so level "garden" gives "invDatagarden".
    return GetString(TString("invData") + level);
}

void kxCUserSettings::SetInventoryData(TString level, TString data)
{
    if (mDataFile)
        mDataFile->SetString(TString("invData") + level, data);
}

TString kxCUserSettings::GetPendingInventoryData(TString level) const
{
    return GetString(TString("pendInvData") + level);
}

void kxCUserSettings::SetPendingInventoryData(TString level, TString data)
{
    if (mDataFile)
        mDataFile->SetString(TString("pendInvData") + level, data);
}

void kxCUserSettings::SetPlayerIdHash(uint16_t id)
{
    mPlayerIdHash = id;
    // The id is stored as an int, and ReadCachedValues narrows it back to 16 bits.
    if (mDataFile)
        mDataFile->SetInt("playerIdHash", id);
}

void kxCUserSettings::SetJournalLastPage(int page)
{
    mJournalLastPage = page;
    if (mDataFile)
        mDataFile->SetInt("jrnMaxPg", page);
}

void kxCUserSettings::SetTutorialsSeen(TString seen)
{
    mTutorialsSeen = seen;
    if (mDataFile)
        mDataFile->SetString("tutorialsSeen", seen);
}

void kxCUserSettings::SetJournalCurrentPage(int page)
{
    mJournalCurrentPage = page;
    if (mDataFile)
        mDataFile->SetInt("jrnCurrPg", page);
}

void kxCUserSettings::SetCasualMode(bool casual)
{
    mCasualMode = casual;
    if (mDataFile)
        mDataFile->SetInt("casualMode", casual ? 1 : 0);
}

} // namespace TS50
