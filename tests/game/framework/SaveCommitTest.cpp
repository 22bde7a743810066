// A save of the profile list and the player's file as one: a crash at every step of it and at
// random moments, each failing disk call, a player's deletion, and files that cannot be read.
#include "tests/game/framework/FrameworkTestSupport.h"

#include "SaveKillLoop.h"
#include "tests/support/DiskFaults.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"

#include "core/files/TReplacingFile.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace TS50;
namespace fs = std::filesystem;

namespace
{

constexpr uint32_t kTestKey = 0x5AFE5AFEu;
// Every save of these tests writes one mark into both files: "highScore0" of the list and
// "score" of the current player's file.
constexpr const char* kListMark = "highScore0";
constexpr const char* kPlayerMark = "score";

// The messages the player is told, closed as soon as they are shown.
class RecordingHost : public kxIProfileHost
{
public:
    bool CanSave() override { return true; }
    void ShowSavingMessage(int) override {}
    void ShowDamagedSaveMessage(const char* label) override { labels.push_back(label); }
    bool IsDamagedSaveMessageOpen() override { return false; }

    std::vector<std::string> labels;
};

// The saving process dies just before the nth disk call (write, sync, rename or removal).
struct CrashPoint
{
    static inline int at = 0;
    static inline int calls = 0;

    static void Step()
    {
        if (++calls == at)
            _exit(0);
    }
    static void Install(int n)
    {
        at = n;
        calls = 0;
        TDiskCalls& disk = DiskCalls();
        disk.write = [](int fd, const void* data, size_t size)
        {
            Step();
            return ::write(fd, data, size);
        };
        disk.fsync = [](int fd)
        {
            Step();
            return ::fsync(fd);
        };
        disk.rename = [](const char* from, const char* to)
        {
            Step();
            return std::rename(from, to);
        };
        disk.unlink = [](const char* path)
        {
            Step();
            return ::unlink(path);
        };
    }
};

class SaveTest : public gametest::GameFolderTest
{
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        kxCDataFile::SetIntegrityKey(kTestKey);
        kxCProfileManager::SetHost(&mHost);
    }
    void TearDown() override
    {
        DeleteManager();
        ResetDiskCalls();
        kxCProfileManager::SetHost(nullptr);
        kxCDataFile::SetIntegrityKey(0);
        GameFolderTest::TearDown();
    }

    // The game's start over what the folder holds now.
    kxCProfileManager* Start()
    {
        DeleteManager();
        ClearFileIndex();
        Index();
        kxCProfileManager::Create();
        return gProfileManager;
    }
    static void DeleteManager()
    {
        delete gProfileManager;
        gProfileManager = nullptr;
    }
    static void Mark(kxCProfileManager* manager, const char* save)
    {
        manager->GetGlobalFile()->SetString(kListMark, save);
        manager->SetString(kPlayerMark, save);
    }

    // Ada (user00.dat) and Bo (user01.dat), Ada selected, saved with the mark "1"; the files
    // are kept, so that each case starts from them again.
    void MakePlayers()
    {
        kxCProfileManager* manager = Start();
        ASSERT_TRUE(manager->NewProfile("Ada", true));
        Mark(manager, "1");
        ASSERT_TRUE(manager->NewProfile("Bo", true));
        Mark(manager, "1");
        manager->SelectProfile(0, false);
        DeleteManager();
        mPrepared = Snapshot();
    }
    void RestorePlayers()
    {
        DeleteManager();
        fs::remove_all(mRoot / "user");
        fs::create_directories(mRoot / "user");
        for (const auto& [name, bytes] : mPrepared)
            Write("user/" + name, bytes);
    }

    // The user folder's files with their bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(mRoot / "user"))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] =
                    Read("user/" + entry.path().filename().string());
        return files;
    }
    // Files of a save under way in the user folder.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mRoot / "user"))
        {
            const std::string name = entry.path().filename().string();
            if (TReplacingFile::IsTemporaryName(name) || name.find(".prev") != std::string::npos ||
                name.find(".damaged") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    // What a start finds: the profiles, the selected one, the marks of the list and of the
    // selected player's file, and the player files on disk.
    std::string Found()
    {
        kxCProfileManager* manager = Start();
        std::string found;
        for (int slot = 0; slot < manager->GetProfileCount(); ++slot)
            found += std::string(manager->GetProfileName(slot).CStr()) + ",";
        found += " selected " + std::string(manager->GetGlobalValue("lastProfile").CStr());
        found += ", marks " + std::string(manager->GetGlobalValue(kListMark).CStr()) + "/" +
                 manager->GetString(kPlayerMark).CStr() + ", files";
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(mRoot / "user"))
            if (entry.path().extension() == ".dat" &&
                entry.path().filename().string().rfind("user", 0) == 0)
                files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            found += " " + file;
        if (manager->IsSaveDamaged())
            found += " (damaged)";
        DeleteManager();
        return found;
    }

    // Runs the change in a child process that dies before its nth disk call; true when the
    // change ran to its end before that call came.
    bool RunUntilCrash(int n, const std::function<void(kxCProfileManager*)>& change)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            kxCProfileManager* manager = Start();
            CrashPoint::Install(n);
            change(manager);
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 3;
    }

    RecordingHost mHost;
    std::map<std::string, std::string> mPrepared;
};

} // namespace

// The saving process dies before each disk call of a save in turn: every start afterwards finds
// the old save or the new one, whole, and nothing of the cut-short save is left.
TEST_F(SaveTest, ACrashAtAnyStepLeavesTheOldSaveOrTheNew)
{
    MakePlayers();
    const std::string before = "Ada,Bo, selected 0, marks 1/1, files user00.dat user01.dat";
    struct Case
    {
        const char* what;
        std::function<void(kxCProfileManager*)> change;
        std::vector<std::string> states; // the old state first, the new one last
    };
    const Case cases[] = {
        {"a save of both files",
         [](kxCProfileManager* manager)
         {
             Mark(manager, "2");
             manager->Save(false);
         },
         {before, "Ada,Bo, selected 0, marks 2/2, files user00.dat user01.dat"}},
        {"a new player's first save",
         [](kxCProfileManager* manager) { manager->NewProfile("Cy", true); },
         {before, "Ada,Bo,Cy, selected 2, marks 1/, files user00.dat user01.dat user02.dat"}},
        // Between the list's save and the removal of the file, the file is left with no
        // profile naming it: never the deleted player back in the list.
        {"a player's deletion",
         [](kxCProfileManager* manager)
         {
             manager->SelectProfile(1, false);
             manager->DeleteCurrentProfile();
         },
         {before, "Ada, selected 0, marks 1/1, files user00.dat user01.dat",
          "Ada, selected 0, marks 1/1, files user00.dat"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> seen;
        int n = 1;
        for (; n < 40; ++n)
        {
            RestorePlayers();
            const bool finished = RunUntilCrash(n, c.change);
            const std::string found = Found();
            EXPECT_NE(std::find(c.states.begin(), c.states.end(), found), c.states.end())
                << "crash before disk call " << n << ": " << found;
            EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << "crash before disk call " << n;
            if (seen.empty() || seen.back() != found)
                seen.push_back(found);
            if (finished)
                break;
        }
        // From the old state to the new, without going back.
        ASSERT_LT(n, 40);
        EXPECT_EQ(seen.front(), c.states.front());
        EXPECT_EQ(seen.back(), c.states.back());
        EXPECT_EQ(seen.size(), c.states.size());
    }
}

// A process saving in a loop is killed at random moments; each reload must find one save. The
// kills spread over the time a new saving process takes to make four saves on this machine
// now, so that on a loaded machine too they fall in every part of a save and saves get made.
TEST_F(SaveTest, KilledAtRandomMomentsEveryReloadFindsOneSave)
{
    const int runs = 250;
    const savekill::Figures figures = savekill::RunOverSaves(runs, 46, 4);
    EXPECT_EQ(figures.runs, runs);
    EXPECT_EQ(figures.consistentReloads, runs) << figures.firstFault;
    // Enough kills cut a save short, and enough saves were made, for the runs to mean something.
    EXPECT_GE(figures.killsInsideASave, runs / 10);
    EXPECT_GE(figures.lastSave, runs / 10);
}

// Each disk call of a save failing in turn: the old save stays whole and the changes wait for
// the next save, which writes them. A failed sync of the folder after the list took its name
// comes after the save counted: the new save is in place but made again next time.
TEST_F(SaveTest, AFailingDiskCallKeepsTheOldSaveAndTheChangesPending)
{
    MakePlayers();
    const struct
    {
        DiskFault fault;
        int call; // which call of its kind fails (the player file's come first)
        const char* logged;
        bool counted;
    } cases[] = {
        {DiskFault::kWrite, 1, "writing failed (Input/output error)", false},
        {DiskFault::kWrite, 2, "writing failed (Input/output error)", false},
        {DiskFault::kFullDisk, 1, "writing failed (No space left on device)", false},
        {DiskFault::kFullDisk, 2, "writing failed (No space left on device)", false},
        {DiskFault::kFileSync, 1, "writing failed (Input/output error)", false},
        {DiskFault::kFileSync, 2, "writing failed (Input/output error)", false},
        {DiskFault::kRename, 1, "the old save is kept", false},
        {DiskFault::kRename, 2, "the old save is kept", false},
        {DiskFault::kRename, 3, "the old save is kept", false},
        {DiskFault::kFolderSync, 1, "the old save is kept", false},
        {DiskFault::kFolderSync, 2, "the old save is kept", false},
        {DiskFault::kFolderSync, 3, "may not survive a power cut", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(DiskFaultName(c.fault)) + " " + std::to_string(c.call));
        RestorePlayers();
        kxCProfileManager* manager = Start();
        Mark(manager, "2");
        const size_t logStart = LogText().size();
        {
            ScopedDiskFault fault(c.fault, c.call);
            manager->Save(false);
            EXPECT_GE(ScopedDiskFault::Calls(), c.call);
        }
        EXPECT_NE(LogText().find(c.logged, logStart), std::string::npos) << LogText();
        EXPECT_TRUE(manager->GetGlobalFile()->IsDirty());
        EXPECT_TRUE(manager->GetCurrentPlayer()->GetDataFile()->IsDirty());
        if (c.counted)
        {
            EXPECT_EQ(kxCDataFile("globalValues").GetString(kListMark), TString("2"));
            EXPECT_EQ(kxCDataFile("user00").GetString(kPlayerMark), TString("2"));
        }
        else
        {
            EXPECT_EQ(Snapshot(), mPrepared);
        }
        // The save at shutdown writes the changes.
        DeleteManager();
        EXPECT_EQ(Found(), "Ada,Bo, selected 0, marks 2/2, files user00.dat user01.dat");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// When the disk keeps refusing, the old player file cannot be put back at once either. The
// next start puts it back, so it finds the old save; a later save in the same run, once the
// disk works again, puts it back before it saves.
TEST_F(SaveTest, AnOldFileThatCannotBePutBackAtOnceComesBackLater)
{
    MakePlayers();
    const struct
    {
        DiskFault fault;
        int call;
    } cases[] = {
        {DiskFault::kRename, 2},
        {DiskFault::kRename, 3},
    };
    const auto failingSave = [](DiskFault fault, int call)
    {
        return [fault, call](kxCProfileManager* manager)
        {
            Mark(manager, "2");
            ScopedDiskFault lasting(fault, call, true);
            manager->Save(false);
        };
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(DiskFaultName(c.fault)) + " " + std::to_string(c.call));
        // The game ends (here: its process dies) before it saves again.
        RestorePlayers();
        ASSERT_TRUE(RunUntilCrash(0, failingSave(c.fault, c.call)));
        EXPECT_NE(Leftovers(), std::vector<std::string>{});
        EXPECT_EQ(Found(), "Ada,Bo, selected 0, marks 1/1, files user00.dat user01.dat");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});

        // The game goes on and saves again.
        RestorePlayers();
        failingSave(c.fault, c.call)(Start());
        Mark(gProfileManager, "3");
        gProfileManager->Save(false);
        EXPECT_FALSE(gProfileManager->GetGlobalFile()->IsDirty());
        DeleteManager();
        EXPECT_EQ(Found(), "Ada,Bo, selected 0, marks 3/3, files user00.dat user01.dat");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// Ada's change (and the list's part of it) cannot be saved when she is left for Bo or for a new
// player, because the disk is full or the folder cannot be written. She keeps it in memory:
// choosing her again gives it back, and once the disk takes saves again the next save writes it
// with the list. After a reload both players' newest changes are there, the list and every
// player file from the same save.
TEST_F(SaveTest, APlayerLeftWhileTheSaveFailsKeepsTheirChangesForTheNextSave)
{
    MakePlayers();
    const struct
    {
        const char* what;
        bool newPlayer; // else a switch to Bo
        bool fullDisk;  // else a folder that cannot be written
        const char* found;
    } cases[] = {
        {"a switch on a full disk", false, true,
         "Ada,Bo, selected 1, marks 3/3, files user00.dat user01.dat"},
        {"a switch in a read-only folder", false, false,
         "Ada,Bo, selected 1, marks 3/3, files user00.dat user01.dat"},
        {"a new player on a full disk", true, true,
         "Ada,Bo,Cy, selected 2, marks 3/3, files user00.dat user01.dat user02.dat"},
        {"a new player in a read-only folder", true, false,
         "Ada,Bo,Cy, selected 2, marks 3/3, files user00.dat user01.dat user02.dat"},
    };
    const fs::path folder = mRoot / "user";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestorePlayers();
        kxCProfileManager* manager = Start();
        Mark(manager, "2");
        {
            std::optional<ScopedDiskFault> full;
            std::optional<frameworktest::ScopedNoPermissionOverride> asPlayer;
            if (c.fullDisk)
                full.emplace(DiskFault::kFullDisk);
            else
            {
                chmod(folder.c_str(), 0555);
                asPlayer.emplace();
                if (FILE* probe = std::fopen((folder / "probe").c_str(), "wb"))
                {
                    std::fclose(probe);
                    chmod(folder.c_str(), 0755);
                    GTEST_SKIP() << "this process may write into read-only folders";
                }
            }
            if (c.newPlayer)
                ASSERT_TRUE(manager->NewProfile("Cy", true));
            else
                manager->SelectProfile(1, false);
            const int other = manager->GetGlobalFile()->GetInt("lastProfile");
            Mark(manager, "3");
            manager->Save(false);
            // Back to Ada and on again: each is given back as they were left.
            manager->SelectProfile(0, false);
            EXPECT_STREQ(manager->GetString(kPlayerMark).CStr(), "2");
            manager->SelectProfile(other, false);
            EXPECT_STREQ(manager->GetString(kPlayerMark).CStr(), "3");
            EXPECT_TRUE(manager->GetGlobalFile()->IsDirty());
            chmod(folder.c_str(), 0755);
        }
        const size_t logStart = LogText().size();
        manager->Save(false);
        EXPECT_FALSE(manager->GetGlobalFile()->IsDirty());
        // Dee never had a file: nothing of hers is reported as left behind.
        EXPECT_EQ(LogText().find("could not be removed", logStart), std::string::npos)
            << LogText().substr(logStart);
        DeleteManager();
        EXPECT_EQ(Found(), c.found);
        EXPECT_STREQ(kxCDataFile("user00").GetString(kPlayerMark).CStr(), "2");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// A save of Bo's is cut short just before the list takes its name, so it did not count; the
// next start finds the folder read-only and cannot put Bo's old file back. Until it can, Bo is
// read as the last save that counted left him, and no later save of that run, once the folder
// can be written again, lets the cut-short save count: the old file comes back first.
TEST_F(SaveTest, ACutSaveThatCannotBeUndoneAtStartNeverCountsLater)
{
    MakePlayers();
    const struct
    {
        const char* what;
        int player; // the slot that plays and saves once the folder can be written
        const char* found;
        const char* boFound; // Bo's mark after a reload
    } cases[] = {
        {"another player saves", 0, "Ada,Bo, selected 0, marks 3/3, files user00.dat user01.dat",
         "1"},
        {"the cut player saves", 1, "Ada,Bo, selected 1, marks 3/3, files user00.dat user01.dat",
         "3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestorePlayers();
        const pid_t child = fork();
        if (child == 0)
        {
            kxCProfileManager* manager = Start();
            manager->SelectProfile(1, false);
            Mark(manager, "2");
            DiskCalls().rename = [](const char* from, const char* to)
            {
                const std::string target = to;
                if (target.size() >= 17 && target.substr(target.size() - 17) == "/globalValues.dat")
                    _exit(0);
                return std::rename(from, to);
            };
            manager->Save(false);
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(fs::exists(mRoot / "user/user01.dat.prev"));

        const fs::path folder = mRoot / "user";
        chmod(folder.c_str(), 0555);
        {
            frameworktest::ScopedNoPermissionOverride asPlayer;
            if (FILE* probe = std::fopen((folder / "probe").c_str(), "wb"))
            {
                std::fclose(probe);
                chmod(folder.c_str(), 0755);
                GTEST_SKIP() << "this process may write into read-only folders";
            }
            kxCProfileManager* manager = Start();
            EXPECT_TRUE(fs::exists(mRoot / "user/user01.dat.prev"));
            manager->SelectProfile(1, false);
            EXPECT_STREQ(manager->GetString(kPlayerMark).CStr(), "1");
            manager->SelectProfile(c.player, false);
            chmod(folder.c_str(), 0755);
            Mark(manager, "3");
            manager->Save(false);
            EXPECT_FALSE(manager->GetGlobalFile()->IsDirty());
            DeleteManager();
        }
        EXPECT_EQ(Found(), c.found);
        EXPECT_STREQ(kxCDataFile("user01").GetString(kPlayerMark).CStr(), c.boFound);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// The shortened list is saved before the deleted player's file goes; while it cannot be, the
// file stays, and the next save that stores the list removes it.
TEST_F(SaveTest, ADeletedPlayerLeavesTheListBeforeTheirFileGoes)
{
    MakePlayers();
    kxCProfileManager* manager = Start();
    manager->SelectProfile(1, false);
    {
        // The new list cannot take its name (the third rename of the save).
        ScopedDiskFault refused(DiskFault::kRename, 3);
        manager->DeleteCurrentProfile();
    }
    EXPECT_TRUE(fs::exists(mRoot / "user/user01.dat"));
    EXPECT_EQ(kxCDataFile("globalValues").GetString("profile1"), TString("Bo"));

    std::vector<std::string> calls;
    {
        ScopedDiskRecorder recorder;
        manager->Save(false);
        calls = ScopedDiskRecorder::Log();
    }
    EXPECT_FALSE(fs::exists(mRoot / "user/user01.dat"));
    const auto listSaved =
        std::find_if(calls.begin(), calls.end(),
                     [](const std::string& call)
                     {
                         return call.rfind("rename globalValues.dat.", 0) == 0 &&
                                call.size() > 17 &&
                                call.compare(call.size() - 17, 17, " globalValues.dat") == 0;
                     });
    const auto fileRemoved = std::find(calls.begin(), calls.end(), "unlink user01.dat");
    ASSERT_NE(listSaved, calls.end());
    ASSERT_NE(fileRemoved, calls.end());
    EXPECT_LT(listSaved, fileRemoved);
    DeleteManager();
    EXPECT_EQ(Found(), "Ada, selected 0, marks 1/1, files user00.dat");
}

// Every rename and removal a save makes is followed by a folder sync before the save ends, the
// removal of the old player file's ".prev" included: a save reported as done survives a power
// cut as it is.
TEST_F(SaveTest, EveryRenameAndRemovalIsSyncedBeforeTheSaveEnds)
{
    MakePlayers();
    const struct
    {
        const char* what;
        std::function<void(kxCProfileManager*)> change;
        // What happens before the disk calls are recorded.
        std::function<void(kxCProfileManager*)> prepare = nullptr;
    } cases[] = {
        {"a save of both files",
         [](kxCProfileManager* manager)
         {
             Mark(manager, "2");
             manager->Save(false);
         }},
        // Ada was left for Bo while the disk was full: her file is saved with his.
        {"a save of two players' files",
         [](kxCProfileManager* manager)
         {
             Mark(manager, "3");
             manager->Save(false);
         },
         [](kxCProfileManager* manager)
         {
             ScopedDiskFault full(DiskFault::kFullDisk);
             Mark(manager, "2");
             manager->SelectProfile(1, false);
         }},
        {"a new player's first save",
         [](kxCProfileManager* manager) { manager->NewProfile("Cy", true); }},
        {"a switch of player",
         [](kxCProfileManager* manager)
         {
             Mark(manager, "2");
             manager->SelectProfile(1, false);
         }},
        {"a player's deletion",
         [](kxCProfileManager* manager)
         {
             manager->SelectProfile(1, false);
             manager->DeleteCurrentProfile();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestorePlayers();
        kxCProfileManager* manager = Start();
        if (c.prepare)
            c.prepare(manager);
        std::vector<std::string> calls;
        {
            ScopedDiskRecorder recorder;
            c.change(manager);
            calls = ScopedDiskRecorder::Log();
        }
        std::string all;
        for (const std::string& call : calls)
            all += call + "; ";
        EXPECT_NE(all.find(".prev"), std::string::npos) << all;
        // Each rename and removal is synced before the save ends, and before a step that builds
        // on it: the list takes its name only once every player file's rename is synced, and a
        // file goes only once the list's rename is.
        std::vector<std::string> unsynced;
        for (const std::string& call : calls)
        {
            if (call == "sync folder")
            {
                unsynced.clear();
                continue;
            }
            const bool listRename = call.rfind("rename ", 0) == 0 && call.size() > 17 &&
                                    call.compare(call.size() - 17, 17, " globalValues.dat") == 0;
            if (listRename || call.rfind("unlink ", 0) == 0)
            {
                for (const std::string& earlier : unsynced)
                    EXPECT_NE(earlier.rfind("rename ", 0), 0u)
                        << "\"" << call << "\" came before \"" << earlier
                        << "\" was synced: " << all;
            }
            unsynced.push_back(call);
        }
        EXPECT_EQ(unsynced, std::vector<std::string>{})
            << "not synced before the save ended: " << all;
    }
}

// A file that is there but cannot be read is not damaged: it stays where it is, as it is, the
// log says why, the player is told, and no save writes over it; the list and the other players
// still save. A file of mode 000 is only
// unreadable without the rights that let root read anything, so the test gives them up.
TEST_F(SaveTest, AFileThatCannotBeReadIsLeftAloneAndNeverSavedOver)
{
    MakePlayers();
    const struct
    {
        const char* what;
        const char* file;
        bool folder; // a folder in the file's place, else the file with mode 000
        const char* reason;
    } cases[] = {
        {"a player file of mode 000", "user01.dat", false, "Permission denied"},
        {"a folder in a player file's place", "user01.dat", true, "Is a directory"},
        {"a list of mode 000", "globalValues.dat", false, "Permission denied"},
        {"a folder in the list's place", "globalValues.dat", true, "Is a directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestorePlayers();
        const fs::path path = mRoot / "user" / c.file;
        if (c.folder)
        {
            fs::remove(path);
            fs::create_directories(path / "inside");
        }
        else
            chmod(path.c_str(), 0);
        const auto before = Snapshot();
        const size_t logStart = LogText().size();
        mHost.labels.clear();
        {
            frameworktest::ScopedNoPermissionOverride asPlayer;
            if (!c.folder)
            {
                FILE* probe = std::fopen(path.c_str(), "rb");
                ASSERT_EQ(probe, nullptr) << "mode 000 does not stop this process reading";
            }
            kxCProfileManager* manager = Start();
            EXPECT_TRUE(manager->CheckCorruptSave());
            EXPECT_FALSE(manager->CheckCorruptSave());
            // The player plays on: Bo (when listed), then Ada, each with a change to save; with
            // the list unread, a new player.
            if (manager->GetProfileCount() == 2)
            {
                manager->SelectProfile(1, false);
                Mark(manager, "2");
                manager->Save(false);
                // Bo's file is left out; the list is saved all the same.
                EXPECT_STREQ(kxCDataFile("globalValues").GetString(kListMark).CStr(), "2");
                manager->SelectProfile(0, false);
            }
            else
                ASSERT_TRUE(manager->NewProfile("Cy", true));
            Mark(manager, "3");
            manager->Save(false);
            DeleteManager();
        }
        // Everything but the file that could not be read was saved.
        if (std::string(c.file) == "user01.dat")
        {
            EXPECT_STREQ(kxCDataFile("globalValues").GetString(kListMark).CStr(), "3");
            EXPECT_STREQ(kxCDataFile("user00").GetString(kPlayerMark).CStr(), "3");
        }
        else
            EXPECT_STREQ(kxCDataFile("user02").GetString(kPlayerMark).CStr(), "3");
        EXPECT_EQ(mHost.labels, std::vector<std::string>{"saveunreadable"});
        const std::string log = LogText().substr(logStart);
        EXPECT_NE(log.find(std::string(c.file) + " could not be read (" + c.reason + ")"),
                  std::string::npos)
            << log;
        // Left in place as it was: neither moved aside nor saved over.
        EXPECT_EQ(fs::is_directory(path), c.folder);
        const auto after = Snapshot();
        if (!c.folder)
        {
            EXPECT_EQ(after.at(c.file), before.at(c.file));
        }
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        if (!c.folder)
            chmod(path.c_str(), 0600);
    }
}

namespace
{

// The folder refuses every write, as one whose rights were taken away does, until Release (or
// the end of the scope). Held is false when this process may write into it all the same.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(fs::path folder) : mFolder(std::move(folder))
    {
        chmod(mFolder.c_str(), 0555);
        mAsPlayer.emplace();
        if (FILE* probe = std::fopen((mFolder / "probe").c_str(), "wb"))
        {
            std::fclose(probe);
            fs::remove(mFolder / "probe");
            mHeld = false;
        }
    }
    ~UnwritableFolder() { Release(); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    void Release()
    {
        mAsPlayer.reset();
        chmod(mFolder.c_str(), 0755);
    }
    bool Held() const { return mHeld; }

private:
    fs::path mFolder;
    std::optional<frameworktest::ScopedNoPermissionOverride> mAsPlayer;
    bool mHeld = true;
};

// Where a saving child process dies: before its nth rename, or just after it.
int gStopAtRename = 0;
bool gStopAfterTheRename = false;

void StopAtRename(int n, bool afterIt)
{
    gStopAtRename = n;
    gStopAfterTheRename = afterIt;
    DiskCalls().rename = [](const char* from, const char* to)
    {
        static int renames = 0;
        const bool stop = ++renames == gStopAtRename;
        if (stop && !gStopAfterTheRename)
            _exit(0);
        const int result = std::rename(from, to);
        if (stop)
            _exit(0);
        return result;
    };
}

} // namespace

// While saves are refused (a full disk, a folder that cannot be written), a deleted player's
// file waits for the first save that goes through. Its name is never given to a new player
// meanwhile, and every file that waits goes then: after a reload each player listed has their
// file with their progress, and no deleted player's file is left.
TEST_F(SaveTest, DeletedPlayersFilesWaitForTheFirstGoodSaveAndAreNeverReused)
{
    MakePlayers();
    const auto deleteANewPlayerAndMakeAnother = [](kxCProfileManager* manager)
    {
        ASSERT_TRUE(manager->NewProfile("Dee", true));
        const TString deleted = manager->GetProfileFileName(2);
        manager->DeleteCurrentProfile();
        ASSERT_TRUE(manager->NewProfile("Eve", true));
        EXPECT_NE(manager->GetProfileFileName(2), deleted);
        Mark(manager, "2");
    };
    const auto deleteTwoPlayers = [](kxCProfileManager* manager)
    {
        manager->SelectProfile(1, false);
        manager->DeleteCurrentProfile();
        manager->DeleteCurrentProfile();
    };
    const struct
    {
        const char* what;
        bool fullDisk; // else a folder that cannot be written
        bool withCy;   // Cy (user02.dat) is made and saved first
        std::function<void(kxCProfileManager*)> whileRefused;
        const char* found;
    } cases[] = {
        {"a new player deleted, another made, on a full disk", true, false,
         deleteANewPlayerAndMakeAnother,
         "Ada,Bo,Eve, selected 2, marks 2/2, files user00.dat user01.dat user03.dat"},
        {"a new player deleted, another made, in a read-only folder", false, false,
         deleteANewPlayerAndMakeAnother,
         "Ada,Bo,Eve, selected 2, marks 2/2, files user00.dat user01.dat user03.dat"},
        {"two players deleted on a full disk", true, true, deleteTwoPlayers,
         "Ada, selected 0, marks 1/1, files user00.dat"},
        {"two players deleted in a read-only folder", false, true, deleteTwoPlayers,
         "Ada, selected 0, marks 1/1, files user00.dat"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestorePlayers();
        kxCProfileManager* manager = Start();
        if (c.withCy)
        {
            ASSERT_TRUE(manager->NewProfile("Cy", true));
        }
        {
            std::optional<ScopedDiskFault> full;
            std::optional<UnwritableFolder> readOnly;
            if (c.fullDisk)
                full.emplace(DiskFault::kFullDisk);
            else if (!readOnly.emplace(mRoot / "user").Held())
            {
                GTEST_SKIP() << "this process may write into read-only folders";
            }
            c.whileRefused(manager);
            EXPECT_TRUE(manager->GetGlobalFile()->IsDirty());
        }
        const size_t logStart = LogText().size();
        manager->Save(false);
        EXPECT_FALSE(manager->GetGlobalFile()->IsDirty());
        // Dee never had a file: nothing of hers is reported as left behind.
        EXPECT_EQ(LogText().find("could not be removed", logStart), std::string::npos)
            << LogText().substr(logStart);
        DeleteManager();
        EXPECT_EQ(Found(), c.found);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// A player whose file cannot be read at the moment they are chosen (its rights taken away for a
// while) is treated as one whose file could not be read at the start: the file stays as it is
// and is never saved over, the player is told once, the list and the other players still save,
// and the game's end counts what was played on the stand-in as progress that was not saved.
TEST_F(SaveTest, APlayerWhoseFileCannotBeReadWhenChosenIsTreatedAsAtTheStart)
{
    MakePlayers();
    const struct
    {
        const char* what;
        bool plays;  // Bo plays on the stand-in
        bool leaves; // Bo is left for Ada, chosen again and left again before the end
        std::vector<std::string> told;
    } cases[] = {
        {"played and still chosen at the end", true, false, {"saveunreadable", "savefailed"}},
        {"played and left", true, true, {"saveunreadable", "savefailed"}},
        {"chosen without playing", false, true, {"saveunreadable"}},
    };
    const fs::path bo = mRoot / "user/user01.dat";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestorePlayers();
        const std::string boBytes = Read("user/user01.dat");
        const size_t logStart = LogText().size();
        mHost.labels.clear();
        kxCProfileManager* manager = Start();
        EXPECT_FALSE(manager->CheckCorruptSave());
        chmod(bo.c_str(), 0);
        {
            frameworktest::ScopedNoPermissionOverride asPlayer;
            FILE* probe = std::fopen(bo.c_str(), "rb");
            ASSERT_EQ(probe, nullptr) << "mode 000 does not stop this process reading";
            manager->SelectProfile(1, false);
            EXPECT_TRUE(manager->CheckCorruptSave());
            EXPECT_FALSE(manager->CheckCorruptSave());
            if (c.plays)
            {
                Mark(manager, "2");
                manager->Save(false);
                EXPECT_STREQ(kxCDataFile("globalValues").GetString(kListMark).CStr(), "2");
            }
            if (c.leaves)
            {
                manager->SelectProfile(0, false);
                manager->SelectProfile(1, false);
                EXPECT_FALSE(manager->CheckCorruptSave()) << "told once";
                manager->SelectProfile(0, false);
            }
            manager->SaveBeforeQuit();
            EXPECT_FALSE(manager->CheckCorruptSave());
            DeleteManager();
        }
        chmod(bo.c_str(), 0600);
        EXPECT_EQ(mHost.labels, c.told);
        EXPECT_EQ(Read("user/user01.dat"), boBytes);
        const std::string log = LogText().substr(logStart);
        EXPECT_NE(log.find("user01.dat could not be read (Permission denied)"), std::string::npos)
            << log;
        EXPECT_EQ(log.find("when the game started"), std::string::npos) << log;
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

// A save of Bo's is cut short, and at the next start his new file cannot be read (mode 000).
// The pair of his file and its ".prev" stays as it is, untouched, while Ada saves twice; once
// the file can be read again, a start resolves the pair as the first start would have: the old
// file comes back when the cut save had not counted, the new one stays when it had.
TEST_F(SaveTest, ACutSaveBesideAFileThatCannotBeReadStopsNoOtherSave)
{
    MakePlayers();
    const struct
    {
        const char* what;
        bool afterTheList; // the save stopped just after the list took its name, else just before
        const char* boFound;
    } cases[] = {
        {"the cut save had not counted", false, "1"},
        {"the cut save had counted", true, "2"},
    };
    const fs::path bo = mRoot / "user/user01.dat";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RestorePlayers();
        ASSERT_FALSE(RunUntilCrash(0,
                                   [&c](kxCProfileManager* manager)
                                   {
                                       manager->SelectProfile(1, false);
                                       Mark(manager, "2");
                                       // Bo's file to its ".prev", Bo's new file, the list.
                                       StopAtRename(3, c.afterTheList);
                                       manager->Save(false);
                                   }));
        ASSERT_TRUE(fs::exists(mRoot / "user/user01.dat.prev"));
        const std::string boFile = Read("user/user01.dat");
        const std::string boPrevious = Read("user/user01.dat.prev");

        chmod(bo.c_str(), 0);
        mHost.labels.clear();
        {
            frameworktest::ScopedNoPermissionOverride asPlayer;
            FILE* probe = std::fopen(bo.c_str(), "rb");
            ASSERT_EQ(probe, nullptr) << "mode 000 does not stop this process reading";
            kxCProfileManager* manager = Start();
            EXPECT_TRUE(manager->CheckCorruptSave());
            EXPECT_FALSE(manager->CheckCorruptSave());
            manager->SelectProfile(0, false);
            for (const char* save : {"3", "4"})
            {
                Mark(manager, save);
                manager->Save(false);
                EXPECT_FALSE(manager->GetGlobalFile()->IsDirty()) << save;
                EXPECT_STREQ(kxCDataFile("globalValues").GetString(kListMark).CStr(), save);
                EXPECT_STREQ(kxCDataFile("user00").GetString(kPlayerMark).CStr(), save);
            }
            DeleteManager();
        }
        EXPECT_EQ(mHost.labels, std::vector<std::string>{"saveunreadable"});
        EXPECT_EQ(Read("user/user01.dat"), boFile);
        EXPECT_EQ(Read("user/user01.dat.prev"), boPrevious);

        chmod(bo.c_str(), 0600);
        EXPECT_EQ(Found(), "Ada,Bo, selected 0, marks 4/4, files user00.dat user01.dat");
        EXPECT_STREQ(kxCDataFile("user01").GetString(kPlayerMark).CStr(), c.boFound);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        // The next list keeps nothing of the resolved pair, which would misjudge Bo's next one.
        Mark(Start(), "5");
        gProfileManager->Save(false);
        DeleteManager();
        const kxCDataFile list("globalValues");
        for (const auto& pair : list.GetPairs())
            EXPECT_LT(pair.first.Find("cutSaveBound", 0), 0) << pair.first.CStr();
    }
}

// Saves that write several players' files at once: each player but the last was left while the
// disk was full, so the next save writes their files with the last one's and the list. When
// the list cannot take its name, every file is at once as it was; a process that stops after
// some of the player files took their names leaves the old save, one that stops once the list
// took its name the new one, whole, after a reload.
TEST_F(SaveTest, ASaveOfSeveralPlayersIsAllOldOrAllNew)
{
    MakePlayers();
    {
        kxCProfileManager* manager = Start();
        ASSERT_TRUE(manager->NewProfile("Cy", true));
        Mark(manager, "1");
        manager->SelectProfile(0, false);
        DeleteManager();
        mPrepared = Snapshot();
    }
    const auto leaveUnsaved = [](kxCProfileManager* manager, int players)
    {
        ScopedDiskFault full(DiskFault::kFullDisk);
        Mark(manager, "2");
        for (int slot = 1; slot < players; ++slot)
        {
            manager->SelectProfile(slot, false);
            Mark(manager, "2");
        }
    };
    // The marks of the list and of each player's file as a start leaves them.
    const auto marks = [this]
    {
        Start();
        DeleteManager();
        std::string found =
            std::string("list ") + kxCDataFile("globalValues").GetString(kListMark).CStr();
        for (const char* file : {"user00", "user01", "user02"})
            found += std::string(", ") + kxCDataFile(file).GetString(kPlayerMark).CStr();
        return found;
    };
    const std::string old = "list 1, 1, 1, 1";
    for (int players : {2, 3})
    {
        SCOPED_TRACE(std::to_string(players) + " players");
        const std::string saved = players == 2 ? "list 2, 2, 2, 1" : "list 2, 2, 2, 2";
        // Each player file steps aside and takes its new name before the list does.
        const int listRename = 2 * players + 1;
        {
            SCOPED_TRACE("the list's rename refused");
            RestorePlayers();
            kxCProfileManager* manager = Start();
            leaveUnsaved(manager, players);
            const auto before = Snapshot();
            {
                ScopedDiskFault refused(DiskFault::kRename, listRename);
                manager->Save(false);
                EXPECT_GE(ScopedDiskFault::Calls(), listRename);
            }
            EXPECT_EQ(Snapshot(), before);
            EXPECT_TRUE(manager->GetGlobalFile()->IsDirty());
            // The save at the game's end writes them all.
            DeleteManager();
            EXPECT_EQ(marks(), saved);
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        }
        for (int replaced = 1; replaced <= players + 1; ++replaced)
        {
            const bool listToo = replaced > players;
            SCOPED_TRACE(listToo ? "a stop once the list took its name"
                                 : "a stop after " + std::to_string(replaced) +
                                       " player files took their names");
            RestorePlayers();
            const int stopAt = listToo ? listRename : players + replaced + 1;
            ASSERT_FALSE(RunUntilCrash(0,
                                       [&](kxCProfileManager* manager)
                                       {
                                           leaveUnsaved(manager, players);
                                           StopAtRename(stopAt, listToo);
                                           manager->Save(false);
                                       }));
            EXPECT_EQ(marks(), listToo ? saved : old);
            EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        }
    }
}
