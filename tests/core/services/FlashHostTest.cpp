// The Flash movie host behind the window script's movie functions, called from Lua as scripts
// call them: on this platform's host (no player: every start fails and the script goes on),
// and on a recording host that plays an installed player, to see the host's own logic.
#include "tests/core/ui/WindowScriptTestSupport.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Settings.h"
#include "core/services/TFlashHost.h"
#include "core/ui/TMovieHost.h"
#include "os/host/PlatActiveXRecorder.h"

#include <algorithm>

using namespace TS50;

namespace
{

// The fixture registers the Flash host and writes a stub intro.swf into the assets. The recorder
// logs each host request as a string in calls, and its flags and counters shape what the host
// sees.
class FlashHostTest : public WindowScriptTest
{
protected:
    void SetUp() override
    {
        WindowScriptTest::SetUp();
        RegisterFlashHost();
        WriteAsset("intro.swf", "FWS");
    }
    void TearDown() override
    {
        WindowScriptTest::TearDown();
        // The hook, the movie-host factory and the settings are reset after the base teardown, so
        // the next test starts with no recorder, the default factory and empty settings.
        PlatSetActiveXHost(nullptr);
        EngineServices().integration.createMovieHost = TIntegrationServices().createMovieHost;
        gSettings.clear();
    }

    bool Called(const std::string& call) const
    {
        return std::find(mRecorder.calls.begin(), mRecorder.calls.end(), call) !=
               mRecorder.calls.end();
    }
    bool CalledStartingWith(const std::string& prefix) const
    {
        // rfind with start position 0 can only match at the front, which makes this a starts-with
        // test.
        return std::any_of(mRecorder.calls.begin(), mRecorder.calls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    PlatActiveXRecorder mRecorder;
};

TEST_F(FlashHostTest, WithoutAPlayerEveryCallAnswersNotPlayingAndTheScriptGoesOn)
{
    // Every statement runs in one chunk, so after = true shows that none of the movie calls raised
    // a Lua error.
    Run("started = _StartMovie('intro.swf', true, false)\n"
        "playing = _IsMoviePlaying(); ready = IsMovieReady()\n"
        "value = _GetMovieVariable('name', 'fallback'); set = _SetMovieVariable('name', 'x')\n"
        "StopMovie(); after = true");
    EXPECT_EQ(Global("started"), "false");
    EXPECT_EQ(Global("playing"), "false");
    EXPECT_EQ(Global("ready"), "false");
    EXPECT_EQ(Global("value"), "fallback");
    EXPECT_EQ(Global("set"), "false");
    EXPECT_EQ(Global("after"), "true");
    EXPECT_NE(LogText().find("TFlashHost: no Flash player is installed; intro.swf is not shown"),
              std::string::npos);
    EXPECT_FALSE(mManager->IsMouseInputBlocked());
}

TEST_F(FlashHostTest, AStartedMovieGetsItsTextsIsAskedAndStopsCleanly)
{
    // With the recorder installed, the host finds a player, and every step it takes is recorded.
    PlatSetActiveXHost(&mRecorder);
    mRecorder.variables["score"] = "42";
    Run("started = _StartMovie('intro.swf', true, false); playing = _IsMoviePlaying()\n"
        "ready = IsMovieReady()\n"
        "known = _GetMovieVariable('score', 'd'); unknown = _GetMovieVariable('lives', 'd')\n"
        "set = _SetMovieVariable('level', '3')");
    EXPECT_EQ(Global("started"), "true") << LogText();
    EXPECT_EQ(Global("playing"), "true");
    EXPECT_EQ(Global("ready"), "true");
    EXPECT_EQ(Global("known"), "42");
    EXPECT_EQ(Global("unknown"), "d") << "\"undefined\" gives the default";
    EXPECT_EQ(Global("set"), "true");
    // Taken from the host itself, so the expected calls follow whatever class id it uses.
    const std::string classId = TFlashHost::kFlashClassId;
    // Takes at most the first seven calls; min keeps the copy inside the vector when fewer were
    // recorded, and the comparison below then fails.
    const std::vector<std::string> opening(mRecorder.calls.begin(),
                                           mRecorder.calls.begin() +
                                               std::min<size_t>(7, mRecorder.calls.size()));
    // The expected order: check that the player is installed, initialise, create the blocker and
    // then the control, both at 0,0 with zero size, then set the properties. The Movie property
    // holds the asset's full path under the scratch folder.
    EXPECT_EQ(opening, (std::vector<std::string>{"installed " + classId, "initialise",
                                                 "create blocker 0,0 0x0",
                                                 "create control " + classId + " 0,0 0x0",
                                                 "put FlashVars=", "put Loop=false",
                                                 "put Movie=" + mFolder + "/assets/intro.swf"}));
    EXPECT_TRUE(Called("call SetVariable(level,3)"));
    EXPECT_FALSE(Called("swallow right button")) << "not exclusive";
    EXPECT_FALSE(mManager->IsMouseInputBlocked());

    // Clearing playing on the recorder stands for the movie ending by itself.
    mRecorder.playing = false;
    Run("ended = _IsMoviePlaying(); late = _GetMovieVariable('score', 'gone')");
    EXPECT_EQ(Global("ended"), "false");
    EXPECT_EQ(Global("late"), "gone") << "variables are read only while the movie plays";

    Run("StopMovie(); ready = IsMovieReady()");
    EXPECT_EQ(Global("ready"), "false");
    // Both counters back at 0 show that each window the host created was destroyed by StopMovie.
    EXPECT_EQ(mRecorder.controls, 0);
    EXPECT_EQ(mRecorder.blockers, 0);
    EXPECT_TRUE(Called("destroy control"));
    EXPECT_TRUE(Called("destroy blocker"));
}

TEST_F(FlashHostTest, AnExclusiveMovieKeepsTheMouseFromTheGameUntilItStops)
{
    PlatSetActiveXHost(&mRecorder);
    // Here the second argument asks for no string-table texts and the third makes the movie
    // exclusive.
    Run("started = _StartMovie('intro.swf', false, true)");
    ASSERT_EQ(Global("started"), "true") << LogText();
    EXPECT_TRUE(mManager->IsMouseInputBlocked());
    EXPECT_TRUE(Called("swallow right button"));
    // An exclusive movie gets no blocker window; its mouse blocking goes through the asset manager
    // instead.
    EXPECT_FALSE(CalledStartingWith("create blocker"));
    EXPECT_FALSE(CalledStartingWith("put FlashVars")) << "no string-table texts asked for";
    Run("StopMovie()");
    EXPECT_FALSE(mManager->IsMouseInputBlocked());
    EXPECT_EQ(mRecorder.controls, 0);
}

TEST_F(FlashHostTest, AMovieThatCannotPlayLeavesNothingOpen)
{
    // Each row sets the recorder's player version and whether control creation and initialisation
    // succeed, plus optional settings, and then states whether the start should succeed. The names
    // show versions carrying the major number in the high 16 bits, so 5 << 16 is version 5.
    // Version 5 starts without texts but fails with them, and it also fails when flashmajorversion
    // asks for 7.
    const struct
    {
        const char* what;
        std::int32_t version;
        bool useStringTable;
        const char* minimumSetting; // "flashmajorversion", or null
        const char* dxbroken;       // or null
        const char* movie;
        bool controlCreates;
        bool initialises;
        bool started;
    } cases[] = {
        {"a current player", 10 << 16, true, nullptr, nullptr, "intro.swf", true, true, true},
        {"version 5 without texts", 5 << 16, false, nullptr, nullptr, "intro.swf", true, true,
         true},
        {"version 5 with texts", 5 << 16, true, nullptr, nullptr, "intro.swf", true, true, false},
        {"version 5 below the setting", 5 << 16, false, "7", nullptr, "intro.swf", true, true,
         false},
        {"dxbroken", 10 << 16, false, nullptr, "1", "intro.swf", true, true, false},
        {"no movie file", 10 << 16, false, nullptr, nullptr, "missing.swf", true, true, false},
        {"no control", 10 << 16, false, nullptr, nullptr, "intro.swf", false, true, false},
        {"no host module", 10 << 16, false, nullptr, nullptr, "intro.swf", true, false, false},
    };
    for (const auto& c : cases)
    {
        // A fresh recorder for each row, so calls and counts from one row cannot leak into the
        // next.
        PlatActiveXRecorder recorder;
        recorder.version = c.version;
        recorder.controlCreates = c.controlCreates;
        recorder.initialises = c.initialises;
        PlatSetActiveXHost(&recorder);
        // Cleared for each row so a setting from an earlier row does not carry over.
        gSettings.clear();
        if (c.minimumSetting)
            SetSetting("flashmajorversion", c.minimumSetting);
        if (c.dxbroken)
            SetSetting("dxbroken", c.dxbroken);
        const std::string call = std::string("started = _StartMovie('") + c.movie + "', " +
                                 (c.useStringTable ? "true" : "false") + ", false)";
        Run(call.c_str());
        EXPECT_EQ(Global("started"), c.started ? "true" : "false") << c.what;
        // StopMovie runs even after a failed start, and zero counts afterwards show that no
        // failure path leaves a window open.
        Run("StopMovie()");
        EXPECT_EQ(recorder.controls, 0) << c.what;
        EXPECT_EQ(recorder.blockers, 0) << c.what;
        if (c.dxbroken)
        {
            EXPECT_FALSE(std::any_of(recorder.calls.begin(), recorder.calls.end(),
                                     [](const std::string& s)
                                     { return s.rfind("create", 0) == 0; }))
                << "no window is made when the device is broken";
        }
        // Unhooked before the local recorder goes out of scope.
        PlatSetActiveXHost(nullptr);
    }
}

// The FLASH_ prefix is dropped from a key ("FLASH_title" becomes "title"), while "flash01_02" is
// kept whole. Values are percent-encoded (& as %26, a space as %20), pairs are joined by &, and an
// empty map gives an empty string.
TEST(FlashVars, TheStringTableTextsBecomeEncodedPairs)
{
    const struct
    {
        TStringMap strings;
        const char* vars;
    } cases[] = {
        {{{"FLASH_title", "A&B"}, {"FLASH_x", "1"}}, "title=A%26B&x=1"},
        {{{"flash01_02", "two words"}}, "flash01_02=two%20words"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TFlashHost::FlashVars(c.strings).CStr(), c.vars);
}

} // namespace
