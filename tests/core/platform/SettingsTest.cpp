/*
 * Exercises the global settings store, gSettings, through GetSetting and SetSetting, the change
 * hook in EngineServices().platform, command-line options, the cheat-mode value computed from
 * three input settings, and loading the settings file either through a registered reader or from
 * disk beside the program. Each test starts from an empty store and an empty call log; TearDown
 * also clears the hook and the reader and returns to the folder saved in SetUp, because loading
 * the settings file leaves the program's folder current. The last test runs a copy of a helper
 * program in a child process so the on-disk lookup starts from a real program path.
 */
#include "core/platform/Settings.h"
#include "core/platform/EngineServices.h"
#include "core/platform/SettingKeys.h"
#include "tests/core/platform/CipherTestTools.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace TS50;

namespace
{

// Each hook call as a key and value pair, so tests can compare the whole sequence of writes at
// once.
std::vector<std::pair<std::string, std::string>> gHookCalls;
void RecordHook(const TString& key, const TString& value)
{
    gHookCalls.emplace_back(key.CStr(), value.CStr());
}

std::string gFileText;
bool gFileExists = true;
// Stands in for file reading: checks the one name the loader asks for, hands back gFileText, and
// reports gFileExists as whether the file was found.
bool ReadTestFile(const TString& name, std::string* contents)
{
    EXPECT_STREQ(name.CStr(), "::assets/settings.xml");
    *contents = gFileText;
    return gFileExists;
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSettings.clear();
        gHookCalls.clear();
        char current[4096];
        // An empty saved folder means getcwd failed, and TearDown then skips changing back.
        mCurrentFolder = getcwd(current, sizeof(current)) ? current : "";
    }
    void TearDown() override
    {
        // Resetting the platform services drops any hook a test installed.
        EngineServices().platform = TPlatformServices();
        SetSettingsFileReader(nullptr);
        gSettings.clear();
        if (!mCurrentFolder.empty())
        {
            EXPECT_EQ(chdir(mCurrentFolder.c_str()), 0);
        }
    }
    std::string mCurrentFolder;
};

} // namespace

TEST_F(SettingsTest, ReadsWithDefaultsAndFlags)
{
    EXPECT_STREQ(GetSetting("absent", "fallback").CStr(), "fallback");
    EXPECT_EQ(gSettings.count("absent"), 0u); // reading never inserts

    // The rows pin the rule: "1", "2" and "-1" are on, while the empty text, "0", "true" and "yes"
    // are off; a key never written is off too.
    const std::pair<const char*, bool> flags[] = {{"1", true},   {"2", true},  {"-1", true},
                                                  {"", false},   {"0", false}, {"true", false},
                                                  {"yes", false}};
    for (const auto& [value, on] : flags)
    {
        SetSetting("flag", value);
        EXPECT_EQ(GetSettingBool("flag"), on) << value;
    }
    EXPECT_FALSE(GetSettingBool("never written"));
}

TEST_F(SettingsTest, HookSeesWritesOnlyOnceRegistered)
{
    // A write made before a hook is registered is not replayed once it is.
    SetSetting("memorymax", "100000");
    EXPECT_TRUE(gHookCalls.empty());
    EngineServices().platform.settingChanged = RecordHook;
    SetSetting("memorymax", "2048");
    ASSERT_EQ(gHookCalls.size(), 1u);
    EXPECT_EQ(gHookCalls[0], std::make_pair(std::string("memorymax"), std::string("2048")));
}

TEST_F(SettingsTest, CheatModeFollowsItsInputs)
{
    // Run with nothing set, the computation stores "0" for cheatmode.
    UpdateCheatMode();
    // Both inputs now exist, empty, so a default is no longer returned.
    EXPECT_STREQ(GetSetting("cheatcode", "default").CStr(), "");
    EXPECT_STREQ(GetSetting("encryptionkey", "default").CStr(), "");
    EXPECT_STREQ(GetSetting("cheatmode", "").CStr(), "0");

    // A cheat mode that is written directly triggers nothing; writing an input recomputes it.
    EngineServices().platform.settingChanged = RecordHook;
    SetSetting("cheatcode", "not base64 at all");
    EXPECT_STREQ(GetSetting("cheatmode", "").CStr(), "0");
    SetSetting("encryptionkey", "abcdefghIJKL");
    // Undecipherable, and no machine identifier yet: the empty texts must not match.
    EXPECT_STREQ(GetSetting("computerid", "default").CStr(), "");
    EXPECT_STREQ(GetSetting("cheatmode", "").CStr(), "0");
    // The recomputation writes cheatmode without passing through the hook, so no recorded call may
    // name it.
    for (const auto& call : gHookCalls)
        EXPECT_NE(call.first, "cheatmode");

    // The code of this machine turns it on; any write of an input recomputes it.
    gSettings["encryption"] = "morethan12"; // the key text is used as it is
    SetSetting("computerid", "MACHINEIDENTITY1");
    // The code is the machine identifier padded to whole blocks and encrypted under the current
    // encryption key, which the recomputation decrypts and compares with computerid.
    const std::string code =
        test::EncryptForTest("abcdefghIJKL", test::PadToBlocks("MACHINEIDENTITY1"));
    SetSetting("cheatcode", code.c_str());
    EXPECT_TRUE(GetSettingBool("cheatmode"));
    // Changing only the identifier breaks the match; restoring it and then changing the key breaks
    // it as well.
    SetSetting("computerid", "OTHERMACHINE0000");
    EXPECT_FALSE(GetSettingBool("cheatmode"));
    SetSetting("computerid", "MACHINEIDENTITY1");
    SetSetting("encryptionkey", "zzzzzzzzzzzz");
    EXPECT_FALSE(GetSettingBool("cheatmode"));
}

TEST_F(SettingsTest, CommandLineOptions)
{
    struct TCase
    {
        const char* commandLine;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // The rows pin the parsing: only the exact lowercase "options=" prefix counts; '&' separates
    // pairs, and a space does too when a key=value follows it ("a=1 b=2") but not otherwise ("1
    // b"); a piece without '=' is joined to the next one ("broken&c") or dropped at the end; the
    // first '=' splits key from value; a leading space gives nothing.
    const TCase cases[] = {
        {"game.exe options=a=1&b=2 -x", {{"a", "1"}, {"b", "2"}}},
        {"options=a=1 b&c=2", {{"a", "1 b"}, {"c", "2"}}},
        {"options= a=1", {}},
        {"options=", {}},
        {"options=a=1&broken", {{"a", "1"}}},
        {"options=a=1&broken&c=3", {{"a", "1"}, {"broken&c", "3"}}},
        {"options=a=&b=", {{"a", ""}, {"b", ""}}},
        {"options=key=value", {{"key", "value"}}},
        {"options=a=1 b=2", {{"a", "1"}, {"b", "2"}}},
        {"options=a=x=y", {{"a", "x=y"}}},
        {"-wd=foo --multiple", {}},
        {"Options=a=1", {}},
    };
    for (const TCase& test : cases)
    {
        gSettings.clear();
        // The hook is set again for each row; it records each option as it is applied, in order.
        EngineServices().platform.settingChanged = RecordHook;
        gHookCalls.clear();
        ApplyCommandLineOptions(test.commandLine);
        EXPECT_EQ(gHookCalls, test.expected) << test.commandLine;
    }
    // Through the command line, "memorymax" reaches the hook (which caps the log).
    gHookCalls.clear();
    ApplyCommandLineOptions("options=memorymax=1024");
    ASSERT_EQ(gHookCalls.size(), 1u);
    EXPECT_EQ(gHookCalls[0].first, "memorymax");
}

TEST_F(SettingsTest, SettingsFileThroughRegisteredReader)
{
    SetSettingsFileReader(ReadTestFile);
    gFileExists = true;
    gFileText = "<settings><memorymax>100000</memorymax><nojit>1</nojit>"
                "<empty/><attr a=\"x\">text<nested>n</nested></attr>"
                "<commented><!-- c -->after</commented><nojit>2</nojit></settings>";
    // Loading stores each child of the root by element name and text: a later duplicate replaces
    // an earlier one, an element keeps only its text before a nested child, a comment is skipped,
    // and nested children are not stored; a successful load also computes cheatmode.
    LoadSettingsFile();
    EXPECT_STREQ(GetSetting("memorymax", "").CStr(), "100000");
    EXPECT_STREQ(GetSetting("nojit", "").CStr(), "2"); // a later element wins
    EXPECT_STREQ(GetSetting("empty", "default").CStr(), "");
    EXPECT_STREQ(GetSetting("attr", "").CStr(), "text");
    EXPECT_STREQ(GetSetting("commented", "").CStr(), "after");
    EXPECT_EQ(gSettings.count("nested"), 0u);
    EXPECT_STREQ(GetSetting("cheatmode", "").CStr(), "0");

    // Program paths: the folder of this test program, which is now the current folder.
    const std::string programDir = GetSetting(kSettingProgramDir, "").CStr();
    const std::string exePath = GetSetting(kSettingExePath, "").CStr();
    // The executable path must begin with the program folder.
    EXPECT_EQ(exePath.rfind(programDir, 0), 0u);
    EXPECT_EQ(programDir.back(), '/');
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
    EXPECT_EQ(std::string(current) + "/", programDir);
    // The startup folder is the one that was current before loading, saved by SetUp.
    EXPECT_EQ(std::string(GetSetting(kSettingStartupDir, "").CStr()), mCurrentFolder);

    // A root without children changes nothing but "cheatmode"; broken or missing files nothing.
    for (const char* text : {"<settings/>", "<settings><a>1</settings>", ""})
    {
        gSettings.clear();
        gFileText = text;
        LoadSettingsFile();
        // Only the well-formed file sets cheatmode, so the cheat-mode step runs after a successful
        // parse and not after a broken or empty one.
        EXPECT_EQ(gSettings.count("cheatmode"), std::string(text) == "<settings/>" ? 1u : 0u)
            << text;
        EXPECT_EQ(gSettings.count("a"), 0u);
    }
    gSettings.clear();
    // A reader reporting no file also leaves the store untouched.
    gFileExists = false;
    LoadSettingsFile();
    EXPECT_EQ(gSettings.count("cheatmode"), 0u);
}

TEST_F(SettingsTest, SettingsFileFromTheProgramFolder)
{
    // Without a registered reader the file is the "assets" folder beside the program: a copy
    // of the helper program in a private folder, with its own settings file.
    TTempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::filesystem::path program = std::filesystem::path(folder.Path()) / "game";
    // Copying the helper gives it a private folder, beside which its own assets folder and
    // settings file are made.
    std::filesystem::copy_file(CV_SETTINGS_HELPER, program);
    std::filesystem::create_directories(program.parent_path() / "assets");
    std::ofstream(program.parent_path() / "assets" / "settings.xml")
        << "<?xml version=\"1.0\"?>\n<settings>\n  <windowtitle>From disk</windowtitle>\n"
           "</settings>\n";

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe's write end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string path = program.string();
    std::string key = "windowtitle";
    char* argv[] = {path.data(), key.data(), nullptr};
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> envp = EnvironmentPointers(env);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read sees end of file once the child exits; with it
    // open the loop would never end.
    close(out[1]);
    std::string printed;
    char buffer[256];
    // Reading is skipped if the spawn failed, and the spawn result is asserted only after the read
    // end is closed so no descriptor is left open.
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, size_t(n));
    close(out[0]);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The helper returns 2 when its argument count is wrong, so the exit status separates that
    // from a wrong printed value.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(printed, "From disk\n");
}
