/*
 * Loads test game-state modules from the build's module folder through TDllGameState. It checks
 * how each module answers the handler calls, what the module itself records, and what the engine
 * logs when a module cannot be used. The modules write their calls to the file named by
 * CV_MODULE_LOG, which SetUp points into the test's temp folder along with the engine log.
 * TearDown switches both off again.
 */
#include "core/platform/Log.h"
#include "core/services/TDllGameState.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

using namespace TS50;

namespace
{

std::string ModulePath(const char* name)
{
    // Joins the name onto the build's CV_TEST_MODULES_DIR so the loader is handed a path with a
    // folder, never a bare name.
    return std::string(CV_TEST_MODULES_DIR) + "/" + name;
}

// The modules note their calls in a file of the test's own; the engine's log goes beside it.
class GameStateModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mFolder.Path().empty());
        // The overwrite flag 1 replaces any value already in the environment.
        setenv("CV_MODULE_LOG", (mFolder.Path() + "/calls.txt").c_str(), 1);
        SetLogDirectory(mFolder.Path().c_str());
    }
    void TearDown() override
    {
        // The engine log is turned off here, before the mFolder destructor removes the folder it
        // was writing into.
        SetLogDirectory(nullptr);
        unsetenv("CV_MODULE_LOG");
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(mFolder.Path() + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string ModuleCalls() const { return Read("calls.txt"); }
    std::string LogText() const { return Read("logfile.txt"); }

    TTempFolder mFolder;
};

} // namespace

TEST_F(GameStateModuleTest, ALoadedModuleAnswersForItsHandlerAndIsReleasedAtTheEnd)
{
    {
        TDllGameState module;
        ASSERT_TRUE(module.Load(ModulePath("alpha.cvmod").c_str()));
        EXPECT_FALSE(module.OnSetState("level", "3"));
        EXPECT_TRUE(module.OnSetState("claimed", "x"));
        EXPECT_STREQ(module.OnGetState("who", "engine"), "engine+alpha");
        const char* value = "kept";
        // An unhandled key returns the very pointer passed in, so EXPECT_EQ compares addresses,
        // not texts.
        EXPECT_EQ(module.OnGetState("other", value), value);
        EXPECT_TRUE(module.QueryRestartMode());
        EXPECT_FALSE(module.QueryJumpToMenu());
        EXPECT_TRUE(module.QueryMuteGame());
        // The module left this slot empty: it answers as a handler that does nothing.
        EXPECT_FALSE(module.QueryGamePaused());
        module.OnShutdown();
        EXPECT_TRUE(module.shutDown);
    }
    // Only creation, set calls and destruction appear; gets and queries leave no line in the
    // module's file.
    EXPECT_EQ(ModuleCalls(), "alpha create\n"
                             "alpha set level=3\n"
                             "alpha set claimed=x\n"
                             "alpha destroy\n");
}

TEST_F(GameStateModuleTest, AModuleThatCannotServeIsRefusedWithALogLineAndAnswersNothing)
{
    struct Case
    {
        std::string path;
        const char* logged;
        const char* calls; // what the module itself saw
    };
    const Case cases[] = {
        {ModulePath("missing.cvmod"), "does not load", ""},
        {"alpha.cvmod", "does not load", ""}, // never a bare name for the loader to search
        {ModulePath("nodestroy.cvmod"), "lacks DestroyHandler", ""},
        {ModulePath("nohandler.cvmod"), "gave no handler", "nohandler create gave nothing\n"},
    };
    for (const Case& c : cases)
    {
        // Removed for each case so a row sees only what its own module wrote; a missing file reads
        // as empty.
        std::filesystem::remove(mFolder.Path() + "/calls.txt");
        TDllGameState module;
        EXPECT_FALSE(module.Load(c.path.c_str())) << c.path;
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.path << "\n" << LogText();
        EXPECT_FALSE(module.OnSetState("claimed", "1"));
        const char* value = "same";
        // After a failed load every call gives the neutral answer: false, or the caller's own
        // pointer back.
        EXPECT_EQ(module.OnGetState("who", value), value);
        EXPECT_FALSE(module.QueryRestartMode());
        EXPECT_FALSE(module.QueryJumpToMenu());
        EXPECT_FALSE(module.QueryMuteGame());
        EXPECT_FALSE(module.QueryGamePaused());
        EXPECT_EQ(ModuleCalls(), c.calls) << c.path;
    }
    // Returns nullptr for a module that cannot serve, and otherwise a handler that the caller
    // deletes.
    EXPECT_EQ(LoadGameStateModule(ModulePath("nodestroy.cvmod").c_str()), nullptr);
    TGameStateHandler* loaded = LoadGameStateModule(ModulePath("beta.cvmod").c_str());
    ASSERT_NE(loaded, nullptr);
    delete loaded;
}
