#include "EngineTestSupport.h"

#include "core/platform/EngineMain.h"
#include "core/platform/TGameState.h"
#include "core/platform/TGameStateHandler.h"
#include "core/platform/TPlatform.h"
#include "core/platform/device/TDxState.h"

#include <fstream>
#include <sstream>

using namespace TS50;

namespace
{

// Globals reset per run by RunEngine, so a test sees the counts of its last engine run only.
int gShutdownCalls = 0;
std::string gInitCommandLine;

// Returning false makes EngineMain go straight to shutdown, so every test here runs the whole
// start-up and shutdown without a game loop.
bool InitFails(const char* commandLine)
{
    EngineTest::Calls().push_back("game init");
    gInitCommandLine = commandLine;
    return false;
}
bool IgnoreEvent(const TPlatformEvent*)
{
    return true;
}
void NoUpdate(float) {}
void CountShutdown()
{
    EngineTest::Calls().push_back("game shutdown");
    ++gShutdownCalls;
}

// allowMultiple defaults to true so that runs never stop at a running instance check.
int RunEngine(const char* commandLine, bool allowMultiple = true)
{
    gShutdownCalls = 0;
    return EngineMain(commandLine, 1, InitFails, IgnoreEvent, nullptr, NoUpdate, CountShutdown,
                      allowMultiple);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A module that answers every read of "who" with its name.
class TModuleHandler : public TGameStateHandler
{
public:
    // Notes only the "cmdline" key and returns false for every key, so the notes show which
    // start-up values the module is given.
    bool OnSetState(const char* key, const char* value) override
    {
        if (std::string(key) == "cmdline")
            EngineTest::Calls().push_back(std::string("module saw cmdline=") + value);
        return false;
    }
};

} // namespace

TEST(EngineSwitches, CommandLinesGiveTheirSwitches)
{
    struct Case
    {
        const char* line;
        bool multiple;
        bool hasCheat;
        const char* cheatCode;
        bool orv, vastrel, wex, axTest, pq;
    };
    // Each row gives the line and the expected switches in the order multiple, hasCheat,
    // cheatCode, then the five flags as declared.
    const Case cases[] = {
        {"", false, false, "", false, false, false, false, false},
        {"--multiple", true, false, "", false, false, false, false, false},
        {"-wnd=0", true, false, "", false, false, false, false, false},
        {"-x --cheat ABC -y", false, true, "ABC", false, false, false, false, false},
        {"--cheat=K7", false, true, "K7", false, false, false, false, false},
        {"--cheat", false, true, "", false, false, false, false, false},
        {"--cheat ", false, true, "", false, false, false, false, false},
        {"-pq=1 -orv", false, false, "", true, false, false, false, true},
        {"-vastrel -wex --axtest", false, false, "", false, true, true, true, false},
        // Case matters: switches are found by exact text.
        {"--MULTIPLE -ORV", false, false, "", false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        TEngineSwitches s = ParseEngineSwitches(c.line, false);
        EXPECT_EQ(s.multiple, c.multiple) << c.line;
        EXPECT_EQ(s.hasCheat, c.hasCheat) << c.line;
        EXPECT_STREQ(s.cheatCode.CStr(), c.cheatCode) << c.line;
        EXPECT_EQ(s.orv, c.orv) << c.line;
        EXPECT_EQ(s.vastrel, c.vastrel) << c.line;
        EXPECT_EQ(s.wex, c.wex) << c.line;
        EXPECT_EQ(s.axTest, c.axTest) << c.line;
        EXPECT_EQ(s.pq, c.pq) << c.line;
    }
    // The second argument forces multiple on even with no switch.
    EXPECT_TRUE(ParseEngineSwitches("", true).multiple);
}

TEST(EngineSwitches, ModuleNames)
{
    // The top-level quillmark module is not a game-state module, while the same name in a
    // sub-folder is; a ".cvmod" followed by more text still counts, and the match is
    // case-sensitive.
    EXPECT_FALSE(IsGameStateModuleName("quillmark.cvmod"));
    EXPECT_TRUE(IsGameStateModuleName("x.cvmod.bak"));
    EXPECT_TRUE(IsGameStateModuleName("portal.cvmod"));
    EXPECT_TRUE(IsGameStateModuleName("sub/quillmark.cvmod"));
    EXPECT_FALSE(IsGameStateModuleName("portal.cvm"));
    EXPECT_FALSE(IsGameStateModuleName("Portal.CVMOD"));
}

TEST_F(EngineTest, StartupAndShutdownRunInTheirOrderWhenInitFails)
{
    // Three user names are listed but the expected log has only the first one added.
    IndexNames()["user:"] = {"user:strings_extra.xml", "user:mystrings.xml", "user:stringsb.txt"};
    IndexNames()["common:"] = {"common:strings.xml"};

    // The portal switches add the three portal calls, which show where the portals come in the
    // order.
    int exitCode = RunEngine("-orv -vastrel -wex");

    // "files find " with an empty folder is the search of the whole index, here the module search
    // made before the game's init.
    const std::vector<std::string> expected = {
        // platform object
        "window create", "assets create", "strings create",
        // portals, before the application root
        "portal orv", "portal vastrel", "portal wex",
        // application root
        "window script", "files folders", "files init", "strings load strings.xml",
        "files find user:", "strings add user:strings_extra.xml",
        "files find common:", "strings add common:strings.xml", "sound ogg", "loader flush",
        // renderer, sound, modules, the game
        "renderer create", "sound create", "files find ", "game init",
        // shutdown
        "game shutdown", "window shutdown", "outline buffers free", "window destroy",
        "glyphs destroy", "loader stop", "renderer destroy", "sound destroy", "strings destroy",
        "assets destroy", "files clear"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(gShutdownCalls, 1);
    // Exit code 0 even though init failed.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(gInitCommandLine, "-orv -vastrel -wex");
    // Shutdown leaves no root and no game state behind for the next test.
    EXPECT_EQ(TPlatform::Instance(), nullptr);
    EXPECT_EQ(TGameState::Instance(), nullptr);

    // The log lands under XDG_DATA_HOME, which the fixture points at mRoot/data.
    std::string log = ReadFile(mRoot + "/data/Corvantic/Tessaline Application/logfile.txt");
    EXPECT_NE(log.find("Tessaline Application, version "), std::string::npos) << log;
    EXPECT_NE(log.find("cvInit returned FALSE: going to immediate shutdown."), std::string::npos)
        << log;
}

TEST_F(EngineTest, PortalSwitchWithHostModeRunsTwice)
{
    // With -pq=1 the orv portal is switched on twice, so the count is 2 not 1.
    RunEngine("-pq=1 -orv");
    int orv = 0;
    for (const std::string& call : Calls())
        orv += call == "portal orv";
    EXPECT_EQ(orv, 2);
}

TEST_F(EngineTest, ModulesLoadFromTheProgramsAssetFolderOnly)
{
    // Real files, created beside the program; the index below also holds names with no file on
    // disk.
    for (const char* name : {"quillmark.cvmod", "x.cvmod.bak", "good.cvmod", "notes.txt"})
        std::ofstream(mRoot + "/program/assets/" + name) << "x";
    // A name the index holds from elsewhere (a pack, a memory file) has no file on disk.
    IndexNames()[""] = {"good.cvmod",   "../outside.cvmod", "notes.txt",
                        "packed.cvmod", "quillmark.cvmod",  "x.cvmod.bak"};
    // Static, so the captureless loader lambda can record into it; cleared because it outlives the
    // test.
    static std::vector<std::string> tried;
    tried.clear();
    EngineServices().integration.loadModule = [](TString path) -> TGameStateHandler*
    {
        tried.push_back(path.CStr());
        // Only good.cvmod gives a handler; the other tried name returns null and is skipped.
        return std::string(path.CStr()).ends_with("good.cvmod") ? new TModuleHandler() : nullptr;
    };

    RunEngine("--multiple");

    std::string assets = mRoot + "/program/assets/";
    // Only names that are modules and exist in the assets folder are tried, in the index's order;
    // quillmark.cvmod, the packed name, the outside name and notes.txt are never tried.
    EXPECT_EQ(tried, (std::vector<std::string>{assets + "good.cvmod", assets + "x.cvmod.bak"}));
    // The loaded module sees the game state's start-up values.
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "module saw cmdline=--multiple"),
              Calls().end());
}

TEST_F(EngineTest, CheatCodeAndOptionsReachTheSettingsHook)
{
    static std::vector<std::string> seen;
    seen.clear();
    // Installed so that the hook's call can be recorded; the test checks only the settings below.
    EngineServices().render.setNoFlipCenter = [] { seen.push_back("noflipcenter"); };
    // Static and captureless because EngineMain takes init as a plain function.
    static bool initOk = false;
    auto init = [](const char*)
    {
        // All checks run inside init, where the settings and game state still exist; after
        // shutdown they are emptied.
        initOk = GetSetting("cheatcode", "absent") == TString("XYZ") &&
                 GetSetting("installkey", "") == GetSetting("programdir", "x") &&
                 GetSetting("memorymax", "") == TString("4096") &&
                 TGameState::Instance()->GetState("userdatadir").IsNotEmpty();
        return false;
    };
    // "options=" sets memorymax from the command line, and "--cheat XYZ" gives the cheat code read
    // back as "cheatcode".
    EngineMain("options=memorymax=4096 --cheat XYZ", 1, init, IgnoreEvent, nullptr, NoUpdate,
               CountShutdown, true);
    EXPECT_TRUE(initOk);
}

TEST_F(EngineTest, AHostWindowSwitchEndsTheProcessWithMinusOne)
{
    // EXPECT_EXIT runs the engine in a child process; an exit status keeps only its low 8 bits, so
    // the process's -1 is seen as 255.
    EXPECT_EXIT(RunEngine("-wnd=0"), testing::ExitedWithCode(255), "");
    EXPECT_EXIT(RunEngine("-wnd=1f00a"), testing::ExitedWithCode(255), "");
}

TEST_F(EngineTest, TheTestHookLoadsFromTheProgramFolderOnly)
{
    // In the current folder (a private one) it is not looked for.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_directories(mRoot + "/current");
    std::filesystem::copy_file(CV_TEST_HOOK_MODULE, mRoot + "/current/cvHarness.so");
    std::filesystem::current_path(mRoot + "/current");
    // The hook is in the current folder only, so the command line reaches init unchanged.
    RunEngine("plain");
    std::filesystem::current_path(previous);
    EXPECT_EQ(gInitCommandLine, "plain");

    // Beside the program it replaces the command line every later step reads.
    std::filesystem::copy_file(CV_TEST_HOOK_MODULE, mRoot + "/program/cvHarness.so");
    SetSetting("programdir", (mRoot + "/program/").c_str()); // shutdown emptied the settings
    Calls().clear();
    // Calls were cleared just before, so a "portal orv" found now comes from this run's replaced
    // command line.
    RunEngine("plain");
    EXPECT_EQ(gInitCommandLine, "--multiple -orv");
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "portal orv"), Calls().end());
}
