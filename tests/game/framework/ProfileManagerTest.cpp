// Profiles and the current player's settings in a private XDG_DATA_HOME: the profile list,
// new, selected and deleted players, saves through the thread manager, the volumes, and damaged
// saves set aside without losing anything else.
#include "tests/game/framework/FrameworkTestSupport.h"

#include "tests/support/DiskFaults.h"
#include "tests/support/game/RecordingAudio.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"

#include "core/platform/Folders.h"
#include "core/platform/Settings.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace TS50;
namespace fs = std::filesystem;

namespace
{

// The integrity key the data files use during these tests; TearDown sets it back to 0.
constexpr uint32_t kTestKey = 0x5EED1234u;

// What the profile manager shows the player, as a recorder.
class RecordingHost : public kxIProfileHost
{
public:
    // Tests turn canSave off to make the manager skip a save.
    bool CanSave() override { return canSave; }
    void ShowSavingMessage(int threadId) override { savingMessages.push_back(threadId); }
    // The label is recorded and the message counts as open until a test clears messageOpen, which
    // plays the part of the player closing it.
    void ShowDamagedSaveMessage(const char* label) override
    {
        labels.push_back(label);
        messageOpen = true;
    }
    bool IsDamagedSaveMessageOpen() override { return messageOpen; }

    bool canSave = true;
    std::vector<int> savingMessages;
    std::vector<std::string> labels;
    bool messageOpen = false;
};

struct Player
{
    // The player's name and data file name; the file is stored on disk with ".dat" added, as the
    // checks for "user00.dat" show.
    const char* name;
    const char* file;
};

class ProfileTest : public gametest::GameFolderTest
{
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        mOldXdg = old ? old : "";
        // XDG_DATA_HOME points into the scratch folder, and the old value is kept so TearDown can
        // put it back or unset it.
        setenv("XDG_DATA_HOME", (mRoot / "xdg").c_str(), 1);
        SetSetting("publisher", "vellomar");
        char folder[4096];
        // GetAppDataFolder returns 0 on success; its parent folder is where the game's files go,
        // the "vellomar/brindlemoor3/" folder that Snapshot keys begin with.
        ASSERT_EQ(GetAppDataFolder(false, "brindlemoor3", folder, sizeof folder), 0);
        mUser = fs::path(folder).parent_path();
        SetDataFolders(mUser.c_str(), "", "");
        Index();
        // Key, host and thread manager are set before any profile manager exists, because creating
        // one loads and can save files.
        kxCDataFile::SetIntegrityKey(kTestKey);
        kxCProfileManager::SetHost(&mHost);
        kxCThreadManager::Create();
        ResetVolumes();
    }
    void TearDown() override
    {
        // The manager is deleted first: deleting it writes any pending changes, as the failed-save
        // test shows, while the thread manager and key are still in place.
        DeleteManager();
        kxCThreadManager::Destroy();
        kxCProfileManager::SetHost(nullptr);
        kxCDataFile::SetIntegrityKey(0);
        ResetVolumes();
        if (mOldXdg.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        GameFolderTest::TearDown();
    }
    static void ResetVolumes()
    {
        // The volume and display globals are shared state; every case starts from 750, 750, full
        // screen and not muted.
        gEffectsVolume = 750;
        gMusicVolume = 750;
        gFullScreen = true;
        gMuteAll = false;
    }
    void DeleteManager()
    {
        // Nulled after deletion so a second call deletes nothing; Start relies on this to replace
        // any earlier manager.
        delete gProfileManager;
        gProfileManager = nullptr;
    }
    kxCProfileManager* Start()
    {
        DeleteManager();
        kxCProfileManager::Create();
        return gProfileManager;
    }

    // A healthy folder: the players' files with their names and volumes, the list naming them.
    void WritePlayers(const std::vector<Player>& players, int last)
    {
        // Slot i gets profile%d and profileFn%d entries in the list, plus its own file with sfxVol
        // 100+i and musicVol 200+i; for slot 1 "Bo" that is profile1=Bo, profileFn1=user01, 101
        // and 201.
        kxCDataFile globals("globalValues");
        for (size_t slot = 0; slot < players.size(); ++slot)
        {
            globals.SetString(TString::Format("profile%d", int(slot)), players[slot].name);
            globals.SetString(TString::Format("profileFn%d", int(slot)), players[slot].file);
            kxCDataFile player(players[slot].file);
            player.SetString("pName", players[slot].name);
            player.SetInt("sfxVol", 100 + int(slot));
            player.SetInt("musicVol", 200 + int(slot));
            player.SetInt("fullScr", 0);
            player.SetInt("casualMode", 1);
            player.SetString("currentLocation", "levels/intro.txt");
            // A failed ASSERT here leaves only this helper; the calling case goes on.
            ASSERT_TRUE(player.Save());
        }
        // lastProfile is the selected slot; highScore0 is an extra global the tests expect to
        // survive.
        globals.SetInt("lastProfile", last);
        globals.SetString("highScore0", "1200");
        ASSERT_TRUE(globals.Save());
    }
    void WriteThreePlayers(int last)
    {
        WritePlayers({{"Ada", "user00"}, {"Bo", "user01"}, {"Cy", "user02"}}, last);
    }

    std::string UserFile(const std::string& name) const { return Read(UserPath(name)); }
    std::string UserPath(const std::string& name) const
    {
        // Relative to mRoot, because Read and Write take root-relative paths.
        return fs::relative(mUser / name, mRoot).string();
    }
    bool UserFileExists(const std::string& name) const { return fs::exists(mUser / name); }
    // Every file below the XDG folder with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keys are relative to the XDG folder and values are the bytes, so comparing two snapshots
        // checks both names and contents.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(mRoot / "xdg"))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), mRoot / "xdg").string()] =
                    Read(fs::relative(entry.path(), mRoot).string());
        return files;
    }
    std::string Global(const char* key) const
    {
        // Read from the manager's globals in memory, not from disk.
        return gProfileManager->GetGlobalValue(key).CStr();
    }

    RecordingHost mHost;
    // The group volumes the settings give the audio manager.
    gametest::RecordingAudio mAudio;
    fs::path mUser;
    std::string mOldXdg;
};

} // namespace

// The profile list's behaviour, one case per row, each on a fresh folder.
TEST_F(ProfileTest, ProfileListCases)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a name that exists is refused and changes nothing",
         [this]
         {
             WriteThreePlayers(0);
             kxCProfileManager* manager = Start();
             const std::string before = UserFile("globalValues.dat");
             // A name already in the list is refused: the count stays 3, the globals are not
             // dirty, nothing is saved and the file's bytes stay the same.
             EXPECT_FALSE(manager->NewProfile("Bo", true));
             EXPECT_EQ(manager->GetProfileCount(), 3);
             EXPECT_FALSE(manager->GetGlobalFile()->IsDirty());
             EXPECT_TRUE(mHost.savingMessages.empty());
             EXPECT_EQ(UserFile("globalValues.dat"), before);
         }},
        {"deleting the middle slot moves the last one down and selects it",
         [this]
         {
             WriteThreePlayers(1);
             kxCProfileManager* manager = Start();
             // With slot 1 selected, deleting moves slot 2 ("Cy", user02) into slot 1, empties
             // slot 2 and keeps lastProfile at 1, which now selects Cy.
             manager->DeleteCurrentProfile();
             EXPECT_EQ(manager->GetProfileCount(), 2);
             EXPECT_EQ(Global("profile1"), "Cy");
             EXPECT_EQ(Global("profileFn1"), "user02");
             EXPECT_EQ(Global("profile2"), "");
             EXPECT_EQ(Global("profileFn2"), "");
             EXPECT_EQ(Global("lastProfile"), "1");
             EXPECT_STREQ(manager->GetCurrentPlayer()->GetName().CStr(), "Cy");
             EXPECT_FALSE(UserFileExists("user01.dat"));
             EXPECT_TRUE(UserFileExists("user02.dat"));
             EXPECT_EQ(mHost.savingMessages.size(), 1u);
             // The list on disk says the same.
             EXPECT_EQ(kxCDataFile("globalValues").GetString("profile1"), TString("Cy"));
         }},
        {"deleting the last slot selects the one before",
         [this]
         {
             WriteThreePlayers(2);
             kxCProfileManager* manager = Start();
             // With the last slot selected, lastProfile drops from 2 to 1 and Bo becomes current.
             manager->DeleteCurrentProfile();
             EXPECT_EQ(manager->GetProfileCount(), 2);
             EXPECT_EQ(Global("lastProfile"), "1");
             EXPECT_STREQ(manager->GetCurrentPlayer()->GetName().CStr(), "Bo");
             EXPECT_FALSE(UserFileExists("user02.dat"));
             EXPECT_TRUE(UserFileExists("user00.dat"));
         }},
        {"deleting the only profile leaves a player without a file",
         [this]
         {
             WritePlayers({{"Ada", "user00"}}, 0);
             kxCProfileManager* manager = Start();
             EXPECT_TRUE(manager->HasCurrentLocation());
             // Deleting the only profile sets lastProfile to -1; a current player remains but has
             // no data file and no current location.
             manager->DeleteCurrentProfile();
             EXPECT_EQ(manager->GetProfileCount(), 0);
             EXPECT_EQ(manager->GetCurrentPlayer()->GetDataFile(), nullptr);
             EXPECT_EQ(Global("lastProfile"), "-1");
             EXPECT_FALSE(manager->HasCurrentLocation());
             EXPECT_FALSE(UserFileExists("user00.dat"));
             // Nothing selected: nothing more is deleted.
             manager->DeleteCurrentProfile();
             EXPECT_EQ(manager->GetProfileCount(), 0);
         }},
        {"new file names take the first free number, in hexadecimal",
         [this]
         {
             std::vector<Player> players;
             static const char* names[] = {"p0", "p1", "p2", "p3", "p4",
                                           "p5", "p6", "p7", "p8", "p9"};
             static const char* files[] = {"user00", "user01", "user02", "user03", "user04",
                                           "user05", "user06", "user07", "user08", "user09"};
             // Slots use user00 to user09 except user04, so the first free name is user04.
             for (int i = 0; i < 10; ++i)
                 if (i != 4)
                     players.push_back({names[i], files[i]});
             WritePlayers(players, 0);
             kxCProfileManager* manager = Start();
             EXPECT_STREQ(manager->FindFreeFileName().CStr(), "user04");
             ASSERT_TRUE(manager->NewProfile("Dee", true));
             // Once user04 is taken the numbers 0 to 9 are used, and 10 is written in hexadecimal
             // as "0a".
             EXPECT_STREQ(manager->FindFreeFileName().CStr(), "user0a");
             // A file left on disk without a profile is never taken over.
             Write(UserPath("user0a.dat"), "someone's");
             // A file already on disk under the next name is skipped even though no profile names
             // it.
             EXPECT_STREQ(manager->FindFreeFileName().CStr(), "user0b");
         }},
        {"a new player inherits the sound and display choices and stores the chosen mode",
         [this]
         {
             kxCProfileManager* manager = Start();
             EXPECT_EQ(Global("lastProfile"), "-1");
             // The global choices set before NewProfile are copied into the new player's file;
             // passing false stores casualMode 0.
             gEffectsVolume = 300;
             gMusicVolume = 400;
             gFullScreen = false;
             gMuteAll = true;
             ASSERT_TRUE(manager->NewProfile("Eve", false));
             EXPECT_EQ(manager->GetProfileCount(), 1);
             EXPECT_EQ(Global("profileFn0"), "user00");
             EXPECT_EQ(Global("lastProfile"), "0");
             EXPECT_EQ(mHost.savingMessages.size(), 1u);
             kxCDataFile saved("user00");
             EXPECT_EQ(saved.GetStatus(), kxCDataFile::kLoaded);
             EXPECT_EQ(saved.GetInt("sfxVol"), 300);
             EXPECT_EQ(saved.GetInt("musicVol"), 400);
             EXPECT_EQ(saved.GetInt("fullScr"), 0);
             EXPECT_EQ(saved.GetInt("muteAll"), 1);
             EXPECT_EQ(saved.GetInt("casualMode"), 0);
             EXPECT_FALSE(manager->GetCurrentPlayer()->IsCasualMode());
             EXPECT_EQ(saved.GetInt("playerIdHash"),
                       int(manager->GetCurrentPlayer()->GetPlayerIdHash()));
             // A name the list could not store back is refused.
             EXPECT_FALSE(manager->NewProfile("Tab\tName", true));
             EXPECT_FALSE(manager->NewProfile("", true));
             EXPECT_EQ(manager->GetProfileCount(), 1);
         }},
        {"start-up with three healthy profiles selects the last one unchanged",
         [this]
         {
             WriteThreePlayers(0);
             // A healthy start-up writes nothing: the snapshot is unchanged even after deleting
             // the manager.
             const auto before = Snapshot();
             kxCProfileManager* manager = Start();
             EXPECT_EQ(Global("lastProfile"), "0");
             EXPECT_STREQ(manager->GetCurrentPlayer()->GetName().CStr(), "Ada");
             EXPECT_EQ(gEffectsVolume, 100);
             EXPECT_EQ(gMusicVolume, 200);
             EXPECT_FALSE(gFullScreen);
             // Slot 0's effects volume of 100 reaches audio group 0 as 100/1000 = 0.1.
             EXPECT_FLOAT_EQ(mAudio.groupVolumes[0], 0.1f);
             EXPECT_FALSE(manager->CheckCorruptSave());
             DeleteManager();
             EXPECT_EQ(Snapshot(), before);
         }},
        {"a selected slot beyond the list selects nobody",
         [this]
         {
             WriteThreePlayers(7);
             kxCProfileManager* manager = Start();
             // lastProfile 7 lies beyond the three slots, so it becomes -1 and the current player
             // has no file.
             EXPECT_EQ(Global("lastProfile"), "-1");
             EXPECT_EQ(manager->GetCurrentPlayer()->GetDataFile(), nullptr);
         }},
        {"saving with nothing changed shows no saving message",
         [this]
         {
             WriteThreePlayers(0);
             kxCProfileManager* manager = Start();
             // Nothing changed, so Save shows no message.
             manager->Save(false);
             EXPECT_TRUE(mHost.savingMessages.empty());
             manager->SetString("hints", "4");
             mHost.canSave = false;
             // With saving refused by the host no message is shown even though "hints" changed.
             manager->Save(true);
             EXPECT_TRUE(mHost.savingMessages.empty());
             mHost.canSave = true;
             manager->Save(true);
             ASSERT_EQ(mHost.savingMessages.size(), 1u);
             // The save runs on the thread named in the message, and that thread has already
             // finished when Save returns, as the disk read that follows shows.
             EXPECT_TRUE(gThreadManager->IsFinished(mHost.savingMessages[0]));
             EXPECT_EQ(kxCDataFile("user00").GetInt("hints"), 4);
         }},
        {"mute all silences both groups and keeps the volumes",
         [this]
         {
             gEffectsVolume = 500;
             gMusicVolume = 250;
             gMuteAll = true;
             ApplyVolumeSettings();
             // Muting sets both groups to 0 and leaves the stored volumes alone; unmuting gives
             // volume/1000 again: 500 gives 0.5 and 250 gives 0.25.
             EXPECT_EQ(mAudio.groupVolumes[0], 0.0f);
             EXPECT_EQ(mAudio.groupVolumes[1], 0.0f);
             EXPECT_EQ(gEffectsVolume, 500);
             gMuteAll = false;
             ApplyVolumeSettings();
             EXPECT_FLOAT_EQ(mAudio.groupVolumes[0], 0.5f);
             EXPECT_FLOAT_EQ(mAudio.groupVolumes[1], 0.25f);
         }},
        {"switching player saves the one left, paired with the list",
         [this]
         {
             WriteThreePlayers(0);
             kxCProfileManager* manager = Start();
             manager->SetString("levels/demo/demo.txt", "hall half done");
             const int before = kxCDataFile("globalValues").GetInt("saveGeneration");
             // Selecting another player saves the one being left, with its level state.
             manager->SelectProfile(1, false);
             const kxCDataFile left("user00");
             EXPECT_EQ(left.GetString("levels/demo/demo.txt"), TString("hall half done"));
             // One commit: the list on disk moved on to the player file's generation.
             EXPECT_EQ(left.GetInt("saveGeneration"), before + 1);
             EXPECT_EQ(kxCDataFile("globalValues").GetInt("saveGeneration"), before + 1);
             // No ".prev" copy of the player's file is left after the commit.
             EXPECT_FALSE(UserFileExists("user00.dat.prev"));
         }},
        {"a finished game resets the progress but keeps the player's choices",
         [this]
         {
             WriteThreePlayers(0);
             kxCProfileManager* manager = Start();
             kxCUserSettings* player = manager->GetCurrentPlayer();
             player->SetInventoryData("l1", "items");
             manager->SetString("score", "900");
             manager->SetString("state.lua.x", "1");
             manager->SetString("levels/demo/demo.txt", "12000\nhall 1\n");
             // ResetProgress clears level state, inventory, score, location and the "state.lua."
             // key, but keeps sfxVol and the casual mode.
             player->ResetProgress();
             EXPECT_TRUE(manager->GetString("levels/demo/demo.txt").IsEmpty());
             EXPECT_TRUE(player->GetInventoryData("l1").IsEmpty());
             EXPECT_TRUE(player->GetScore().IsEmpty());
             EXPECT_TRUE(player->GetCurrentLocation().IsEmpty());
             EXPECT_TRUE(manager->GetString("state.lua.x").IsEmpty());
             EXPECT_EQ(manager->GetInt("sfxVol"), 100);
             EXPECT_TRUE(player->IsCasualMode());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The manager is deleted before the folder is removed, so anything it writes while being
        // deleted is wiped with the folder.
        DeleteManager();
        fs::remove_all(mUser);
        fs::create_directories(mUser);
        Index();
        ResetVolumes();
        // Host and audio recorders are reset so each case counts only its own messages and
        // volumes.
        mHost = RecordingHost();
        mAudio.groupVolumes.clear();
        c.run();
    }
}

// Damaged saves: each is told once, moved aside before anything can replace it, and every
// other file of the folder stays as it was.
TEST_F(ProfileTest, DamagedSavesAreSetAsideAndNothingElseIsLost)
{
    struct Case
    {
        const char* what;
        std::function<void()> damage;
        const char* damaged;    // the file moved aside
        const char* asideAs;    // its new name
        int profilesAfterwards; // what the list holds after start-up
    };
    // Returns a callable so one damage can serve as a case's damage or be run inside another; the
    // file needs at least ten bytes, since byte 9 gets one bit flipped.
    const auto flip = [this](const char* file)
    {
        return [this, file]
        {
            std::string bytes = UserFile(file);
            bytes[9] ^= 0x20;
            Write(UserPath(file), bytes);
        };
    };
    const Case cases[] = {
        {"a flipped byte in a player file", flip("user01.dat"), "user01.dat", "user01.dat.damaged",
         3},
        {"a flipped byte in the list", flip("globalValues.dat"), "globalValues.dat",
         "globalValues.dat.damaged", 0},
        {"a cut player file",
         [this] { Write(UserPath("user02.dat"), UserFile("user02.dat").substr(0, 6)); },
         "user02.dat", "user02.dat.damaged", 3},
        {"a list naming a file outside the folder",
         [this]
         {
             kxCDataFile globals("globalValues");
             // From the user folder "xdg/vellomar/brindlemoor3", "../../x" with ".dat" added would
             // reach "xdg/x.dat", the file written before each case.
             globals.SetString("profileFn0", "../../x");
             ASSERT_TRUE(globals.Save());
         },
         "globalValues.dat", "globalValues.dat.damaged", 0},
        {"an older set-aside copy stays",
         [this, flip]
         {
             // An older ".damaged" copy is kept, so the new copy is set aside as ".damaged2".
             Write(UserPath("user01.dat.damaged"), "older copy");
             flip("user01.dat")();
         },
         "user01.dat", "user01.dat.damaged2", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DeleteManager();
        // The whole XDG folder is removed so set-aside copies from an earlier case cannot remain.
        fs::remove_all(mRoot / "xdg");
        fs::create_directories(mUser);
        // Files the profile manager does not own, to show they stay untouched.
        Write(UserPath("logfile.txt"), "the log\n");
        Write(UserPath("metrics.txt"), "1,2,3\n");
        // What a list pointing outside would reach.
        Write("xdg/x.dat", "not the game's");
        WriteThreePlayers(0);
        c.damage();
        // Indexed after the damage, so the files are seen as they are now.
        Index();
        mHost = RecordingHost();
        auto before = Snapshot();
        // The damaged bytes are read before start-up to compare with the copy set aside.
        const std::string damagedBytes = UserFile(c.damaged);

        kxCProfileManager* manager = Start();
        EXPECT_TRUE(manager->IsSaveDamaged());
        // A damaged list leaves 0 profiles; a damaged player file keeps all 3 in the list.
        EXPECT_EQ(manager->GetProfileCount(), c.profilesAfterwards);
        // Told once; kept open until the player closes the message.
        EXPECT_TRUE(manager->CheckCorruptSave());
        EXPECT_TRUE(manager->CheckCorruptSave());
        mHost.messageOpen = false;
        EXPECT_FALSE(manager->CheckCorruptSave());
        EXPECT_FALSE(manager->CheckCorruptSave());
        EXPECT_EQ(mHost.labels, std::vector<std::string>{"savecorrupt"});

        auto after = Snapshot();
        const std::string brindle = "vellomar/brindlemoor3/";
        // The set-aside copy holds exactly the damaged bytes, and no new file has taken the old
        // name yet.
        EXPECT_EQ(after[brindle + c.asideAs], damagedBytes);
        EXPECT_EQ(after.count(brindle + c.damaged), 0u) << "nothing saved over it yet";
        after.erase(brindle + c.asideAs);
        before.erase(brindle + c.damaged);
        // With those two names removed from the snapshots, every other file is byte for byte as
        // before.
        EXPECT_EQ(after, before);
        const std::string log = LogText();
        EXPECT_NE(log.find(c.damaged), std::string::npos) << log;
        EXPECT_NE(log.find(c.asideAs), std::string::npos) << log;

        // The game goes on: a damaged player starts afresh under their own file, a new
        // profile after a damaged list takes no file that is still on disk.
        ASSERT_TRUE(manager->NewProfile("Neu", true));
        // The new profile takes slot profilesAfterwards (3 or 0) and the file user03 in both
        // cases: after a damaged list the files user00 to user02 are still on disk and are
        // skipped.
        const std::string file =
            Global(TString::Format("profileFn%d", c.profilesAfterwards).CStr());
        EXPECT_EQ(file, "user03");
        EXPECT_EQ(UserFile("user00.dat"), before[brindle + "user00.dat"]);
    }
}

// A save that fails keeps its changes for the next one, the one at shutdown included.
TEST_F(ProfileTest, AFailedSaveStaysForTheNextOne)
{
    WriteThreePlayers(0);
    kxCProfileManager* manager = Start();
    manager->SetString("hints", "7");
    {
        // The new files cannot take their names.
        ScopedDiskFault refused(DiskFault::kRename);
        manager->Save(false);
    }
    // The change stays pending: the file is still dirty and the disk has no "hints" yet, read back
    // as 0.
    EXPECT_TRUE(manager->GetCurrentPlayer()->GetDataFile()->IsDirty());
    EXPECT_EQ(kxCDataFile("user00").GetInt("hints"), 0);
    EXPECT_NE(LogText().find("user00.dat"), std::string::npos);

    DeleteManager();
    // Deleting the manager saves again, now without the fault, and writes the pending 7.
    EXPECT_EQ(kxCDataFile("user00").GetInt("hints"), 7);
}

// The game's end tells the player once about changes a save could not write; not when the save
// went through. A file that could not be read is never saved over: choosing its player is not
// news at the end (the player was told at the start), but what was played on it is.
TEST_F(ProfileTest, TheGamesEndTellsOnceAboutChangesThatCouldNotBeSaved)
{
    WriteThreePlayers(0);
    kxCProfileManager* manager = Start();
    manager->SetString("hints", "7");
    // A quit save that goes through returns false and shows nothing.
    EXPECT_FALSE(manager->SaveBeforeQuit());
    EXPECT_EQ(kxCDataFile("user00").GetInt("hints"), 7);
    EXPECT_TRUE(mHost.labels.empty());

    manager->SetString("hints", "8");
    {
        ScopedDiskFault full(DiskFault::kFullDisk);
        // With the disk full the change cannot be written, so SaveBeforeQuit returns true and the
        // changes stay unsaved.
        EXPECT_TRUE(manager->SaveBeforeQuit());
        EXPECT_TRUE(manager->HasUnsavedChanges());
    }
    // Exactly one "savefailed" message, which the check reports as open until it is closed.
    EXPECT_EQ(mHost.labels, std::vector<std::string>{"savefailed"});
    EXPECT_TRUE(manager->CheckCorruptSave());
    mHost.messageOpen = false;
    EXPECT_FALSE(manager->CheckCorruptSave());
    EXPECT_EQ(mHost.labels.size(), 1u);

    // Bo's file is a folder: it cannot be read.
    fs::remove(mUser / "user01.dat");
    // A folder under the player file's name makes it unreadable; start-up reports that through the
    // check.
    fs::create_directories(mUser / "user01.dat" / "inside");
    manager = Start();
    EXPECT_TRUE(manager->CheckCorruptSave());
    mHost.messageOpen = false;
    EXPECT_FALSE(manager->CheckCorruptSave());
    mHost.labels.clear();
    // Choosing the unreadable player is no new change, so quitting reports nothing.
    manager->SelectProfile(1, false);
    EXPECT_FALSE(manager->SaveBeforeQuit());
    EXPECT_FALSE(manager->HasUnsavedChanges());
    EXPECT_TRUE(mHost.labels.empty());
    manager->SetString("hints", "9");
    // Changes made on the unreadable player cannot be saved over its file, so quitting reports
    // them.
    EXPECT_TRUE(manager->SaveBeforeQuit());
    EXPECT_TRUE(manager->HasUnsavedChanges());
    EXPECT_EQ(mHost.labels, std::vector<std::string>{"savefailed"});
}

TEST_F(ProfileTest, TheWindowsAskTheCurrentPlayersMode)
{
    // With no profile manager the answer is casual.
    EXPECT_TRUE(IsCasualModePlayer()) << "without a profile manager, as for a casual player";
    kxCProfileManager* manager = Start();
    // NewProfile selects the new player, whose mode the second argument sets.
    ASSERT_TRUE(manager->NewProfile("Ada", true));
    EXPECT_TRUE(IsCasualModePlayer());
    ASSERT_TRUE(manager->NewProfile("Bo", false));
    EXPECT_FALSE(IsCasualModePlayer());
}

TEST(ProfileFileNames, OnlyUserAndHexadecimalDigits)
{
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {
        {"user00", true},   {"user0a", true},  {"user1ff", true}, {"user0", false},
        {"user0A", false},  {"User00", false}, {"user0g", false}, {"../../x", false},
        {"user00/", false}, {"", false},       {"user", false},   {"user00.dat", false},
    };
    // A valid name is "user" followed by two or more lowercase hexadecimal digits: "user1ff"
    // passes, while "user0", "user0A" and any extension or path fail.
    for (const auto& c : cases)
        EXPECT_EQ(kxCProfileManager::IsPlayerFileName(c.name), c.valid) << c.name;
}
