/*
 * Drives the portal bridge through game-state changes and host window events, and checks what it
 * sends to the host, how it pauses, mutes and restarts the game, and how the editions differ.
 * SetUp replaces the platform hooks and the sound services with lambdas that read a tick and a
 * volume held in globals and record cursor and capture calls. It also points the bridge at a
 * recorder in place of the host's message port. Tests move gTick by hand to fix the times seen in
 * scores and paused time, set state keys through Set, deliver host events through Host, and read
 * the recorder back with Sent. TearDown restores the saved sound services and resets the portal
 * platform and state, so no hook outlives its test.
 */
#include "core/services/PortalBridge.h"
#include "core/platform/EngineServices.h"
#include "core/platform/TGameState.h"
#include "core/services/PortalPlatform.h"
#include "os/host/HostMessagePort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// These are globals because the hooks are lambdas without captures; SetUp resets each one, so
// every test starts at tick 100000, with the volume at 0.8 and no notes.
uint32_t gTick = 0;
bool gHostMode = false;
float gVolume = 0.0f;
std::vector<float> gVolumeChanges;
std::vector<std::string> gNotes;

// The bridge with a recorder for the host, a tick the test moves, the cursor and capture
// noted, and the master volume held here.
class PortalBridgeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gTick = 100000;
        gHostMode = false;
        gVolume = 0.8f;
        gVolumeChanges.clear();
        gNotes.clear();
        ResetPortalState();
        TPortalPlatform& platform = PortalPlatform();
        platform.tickCount = [] { return gTick; };
        platform.isHostMode = [] { return gHostMode; };
        platform.hostWindow = [] { return PlatWindow(nullptr); };
        platform.showPauseCursor = [] { gNotes.push_back("arrow cursor"); };
        platform.restoreGameCursor = [] { gNotes.push_back("game cursor"); };
        platform.releaseMouseCapture = [] { gNotes.push_back("capture released"); };
        // The game clock reads the same tick as the platform hooks, so moving gTick advances both
        // together.
        TClock::SetTimeSource([] { return gTick; });
        PlatSetHostMessagePort(&mHost);
        // The real sound services are saved whole and put back in TearDown, because the lambdas
        // below replace two of their members.
        mSavedSound = EngineServices().sound;
        EngineServices().sound.getVolume = [](int) { return gVolume; };
        EngineServices().sound.setMasterVolume = [](float volume)
        {
            gVolume = volume;
            gVolumeChanges.push_back(volume);
        };
        // Each test gets a fresh game state, which TearDown frees through DeleteInstance.
        mState = new TGameState();
    }
    void TearDown() override
    {
        TGameState::DeleteInstance();
        EngineServices().sound = mSavedSound;
        PlatSetHostMessagePort(nullptr);
        TClock::SetTimeSource(nullptr);
        ResetPortalPlatform();
        ResetPortalState();
    }

    void Set(const char* key, const char* value) { mState->SetState(key, value); }
    // Host events are delivered by setting the windowmessage state key to the event number.
    void Host(int event) { mState->SetStateInt("windowmessage", event); }
    // The texts sent since the last call.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> texts = mHost.Texts();
        mHost.Clear();
        return texts;
    }

    TGameState* mState = nullptr;
    HostMessageRecorder mHost;
    TSoundServices mSavedSound;
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(PortalBridgeTest, AnOrvLevelPlayedReportsItsProgressInOrderAndFollowsTheHost)
{
    EnableOrvPortal();
    Set("cmdline", "-orv");

    Set("loadbroadcast", "37"); // always reported as complete
    gTick += 2000;
    Host(5);
    Set("sessionready", "1");
    Set("loadbroadcast", "50"); // too late: the session is ready
    Set("sessionready", "1");   // once only
    Set("gamemode", "casual");
    EXPECT_EQ(Sent(), (Texts{
                          "LoadBroadcast(\"<data><percentcomplete>100</percentcomplete></data>\")",
                          "SessionReady(\"<data></data>\")",
                          "GameReady(\"<data><mode>casual</mode></data>\")",
                      }));
    // After GameReady the bridge holds the game paused until the host starts play.
    EXPECT_TRUE(PortalState().portalPaused);
    EXPECT_EQ(gVolume, 0.0f); // no session yet

    gTick += 1000;
    Host(7); // the host starts play
    // The first start of a session is not a restart, and the volume of 0.8 comes back.
    EXPECT_FALSE(mState->QueryRestartMode());
    EXPECT_EQ(gVolume, 0.8f);
    gTick += 3000;
    // Scores reach the host at most once every five seconds of game time: 150 at 3 s goes out, 200
    // one second later is dropped, and 250 at 8 s goes out.
    Set("score", "150");
    gTick += 1000;
    Set("score", "200"); // within five seconds of the last
    gTick += 4000;
    Set("score", "250");

    Set("pause", "1"); // the game's own pause: no message, the clock stops
    EXPECT_EQ(gVolume, 0.0f);
    gTick += 10000;
    Set("pause", "0");
    Set("breaknow", "1");
    EXPECT_TRUE(PortalState().portalPaused);
    gTick += 500;
    Host(6);
    gTick += 2000;
    // Of the 20500 ms since play started, the 10000 ms of the game's own pause are not on the game
    // clock, which leaves 10 whole seconds in the reports below.
    Set("score", "300");
    // At game over the last score is both broadcast and submitted, and GameEnd follows.
    Set("gameover", "1");
    EXPECT_EQ(Sent(), (Texts{
                          "ScoreBroadcast(\"<game><score>150</score><time>3</time></game>\")",
                          "ScoreBroadcast(\"<game><score>250</score><time>8</time></game>\")",
                          "GameBreak(\"<data><breakpoint>1</breakpoint></data>\")",
                          "ScoreBroadcast(\"<game><score>300</score><time>10</time></game>\")",
                          "ScoreSubmit(\"<game><score>300</score><time>10</time></game>\")",
                          "GameEnd(\"<gamedata></gamedata>\")",
                      }));

    // Host pauses only: load, ready to start, the break.
    EXPECT_EQ(GetPortalPausedTime(), 3500u);
    // The paused time of 3500 is the 3000 ms before Host(7) started play plus the 500 ms between
    // the break and Host(6). The volume and cursor lists move in step: each 0.0 goes with the
    // arrow cursor and each 0.8 with the game cursor, seven changes in all, ending muted after
    // game over.
    EXPECT_EQ(gVolumeChanges, (std::vector<float>{0.0f, 0.8f, 0.0f, 0.8f, 0.0f, 0.8f, 0.0f}));
    EXPECT_EQ(gNotes, (std::vector<std::string>{"arrow cursor", "game cursor", "arrow cursor",
                                                "game cursor", "arrow cursor", "game cursor",
                                                "arrow cursor"}));
    EXPECT_TRUE(mState->QueryMuteGame());

    // The next session from the host is a restart, answered once; the break count starts anew.
    Host(7);
    EXPECT_TRUE(mState->QueryRestartMode());
    EXPECT_FALSE(mState->QueryRestartMode());
    Set("breaknow", "1");
    EXPECT_EQ(Sent(), Texts{"GameBreak(\"<data><breakpoint>1</breakpoint></data>\")"});
    // The -orv command line names the edition in systemmode.
    EXPECT_EQ(mState->GetState("systemmode"), TString("orv"));
}

TEST_F(PortalBridgeTest, HostEventsRequestRestartsMenuMuteAndPauses)
{
    EnableOrvPortal();
    struct Step
    {
        int event;
        bool restart, menu, muted, paused;
    };
    // Each row holds an event and the answers read right after it. 7 reports a restart only when
    // another start came before it since the last 1, and 8 also answers as a restart. 2 and 3 mute
    // and unmute, 4 pauses and mutes, 42 changes nothing, 9 and 10 end the pause, and 1 jumps to
    // the menu with the sound off.
    const Step steps[] = {
        {7, false, false, false, false}, // the first start is no restart
        {7, true, false, false, false},  {8, true, false, false, false},
        {2, false, false, true, false},  {3, false, false, false, false},
        {4, false, false, true, true}, // paused play is muted
        {42, false, false, true, true},  {9, false, false, false, false},
        {4, false, false, true, true},   {10, false, false, false, false},
        {1, false, true, true, false},   // back to the menu: no session, no sound
        {7, false, false, false, false}, // after the menu a start is no restart again
        {7, true, false, false, false},
    };
    for (const Step& step : steps)
    {
        Host(step.event);
        EXPECT_EQ(mState->QueryRestartMode(), step.restart) << step.event;
        EXPECT_EQ(mState->QueryJumpToMenu(), step.menu) << step.event;
        EXPECT_EQ(mState->QueryMuteGame(), step.muted) << step.event;
        EXPECT_EQ(PortalState().portalPaused, step.paused) << step.event;
    }
    // Host events alone send nothing back, and the run ends unmuted at the starting volume.
    EXPECT_TRUE(mHost.Pieces().empty());
    EXPECT_EQ(gVolume, 0.8f);
}

TEST_F(PortalBridgeTest, InHostModeNothingIsPostedYetTheSessionRuns)
{
    gHostMode = true;
    EnableOrvPortal();
    Set("sessionready", "1");
    Set("gamemode", "challenge");
    // In host mode nothing reaches the recorder, yet sessionready and gamemode still start the
    // session and leave the game running.
    EXPECT_TRUE(mHost.Pieces().empty());
    EXPECT_TRUE(PortalState().sessionActive);
    EXPECT_FALSE(PortalState().portalPaused);
    Host(4);
    // A host pause in host mode releases the mouse capture first and only then shows the arrow
    // cursor.
    EXPECT_EQ(gNotes, (std::vector<std::string>{"capture released", "arrow cursor"}));
}

TEST_F(PortalBridgeTest, AHostPauseDuringTheGamesOwnPauseLeavesClockAndCursorButCountsItsTime)
{
    EnableOrvPortal();
    Host(7);
    gTick += 4000;
    Set("pause", "1");
    // The host pause arrives while the game is already paused by itself, so the cursor is left
    // alone and the game clock stays at the 4000 ms reached before that pause, yet the 3000 ms
    // until Host(5) still count as paused time.
    Host(4);
    gTick += 3000;
    Host(5);
    EXPECT_TRUE(gNotes.empty());
    EXPECT_EQ(GetPortalPausedTime(), 3000u);
    EXPECT_EQ(PortalState().portalClock->Now(), 4000u);
    // Once the game's own pause ends the clock runs again: 4000 plus the next 1000 ms gives 5000.
    Set("pause", "0");
    gTick += 1000;
    EXPECT_EQ(PortalState().portalClock->Now(), 5000u);
}

TEST_F(PortalBridgeTest, TheVastrelEditionSubmitsLevelsAndOffersARestart)
{
    EnableVastrelPortal();
    // com_interval=60 sets the restart interval to 60 seconds; without the option it is -1, as the
    // end of the test shows.
    Set("cmdline", "-vastrel -com_interval=60");
    EXPECT_EQ(PortalState().restartIntervalSec, 60);
    Host(7);
    Set("sublevel", "4");
    Set("level", "2");
    // In this edition the game's own pause and resume are each reported to the host as a GamePause
    // message.
    Set("pause", "1");
    Set("pause", "0");
    Set("breaknow", "1");
    EXPECT_FALSE(PortalState().portalPaused); // this edition never waits for its host
    EXPECT_EQ(mState->GetState("restartbutton"), TString("0"));
    // After 61000 ms, past the 60 s interval, the restart button is offered.
    gTick += 61000;
    EXPECT_EQ(mState->GetState("restartbutton"), TString("1"));
    Set("restartbutton", "1"); // no score submitted yet
    Set("score", "75");
    Set("gameover", "1");
    // Once a score has been submitted, the same button sends Restart.
    Set("restartbutton", "1");
    // The submission here carries level and sublevel; the time of 61 is the seconds since Host(7),
    // since the pause and resume took no ticks.
    EXPECT_EQ(Sent(), (Texts{
                          "GamePause(\"<data>true</data>\")",
                          "GamePause(\"<data>false</data>\")",
                          "GameBreak(\"<data><breakpoint>1</breakpoint></data>\")",
                          "ScoreBroadcast(\"<game><score>75</score><time>61</time></game>\")",
                          "ScoreSubmit(\"<game><score>75</score><time>61</time><level>2</level>"
                          "<sublevel>4</sublevel></game>\")",
                          "GameEnd(\"<gamedata></gamedata>\")",
                          "Restart",
                      }));
    // Restart carries no argument, so splitting it yields a single piece.
    ASSERT_EQ(SplitHostMessage("Restart").size(), 1u);
    EXPECT_EQ(mState->GetState("systemmode"), TString("vastrel"));
    EXPECT_FALSE(mState->QueryMuteGame()); // sound here does not wait for a session

    Set("cmdline", "-vastrel");
    EXPECT_EQ(PortalState().restartIntervalSec, -1);
}

TEST_F(PortalBridgeTest, TheWexEditionOnlyNamesItselfAndLeavesMuteToTheGame)
{
    EnableWexPortal();
    // The --multiple flag before the edition flag does not stop the edition from being read as
    // wex.
    Set("cmdline", "--multiple -wex");
    EXPECT_EQ(mState->GetState("systemmode"), TString("wex"));
    // Wex is not treated as a portal edition here. The mute key sets the volume directly, and the
    // host event and sessionready below send nothing, change no cursor and count no paused time.
    EXPECT_FALSE(IsPortalEditionOn());
    Set("mute", "1");
    EXPECT_EQ(gVolume, 0.0f);
    Set("mute", "0");
    EXPECT_EQ(gVolume, 0.8f);
    Host(4);
    Set("sessionready", "1");
    EXPECT_TRUE(gNotes.empty());
    EXPECT_TRUE(mHost.Pieces().empty());
    EXPECT_EQ(GetPortalPausedTime(), 0u);
}

TEST_F(PortalBridgeTest, AModeTooLongForTheHostsBufferIsCutBetweenCharacters)
{
    EnableOrvPortal();
    std::string mode;
    // 400 bytes of mode, more than one message of at most 255 bytes can hold.
    for (int i = 0; i < 200; ++i)
        mode += "\xC3\xA9"; // two bytes a character
    Set("gamemode", mode.c_str());
    const Texts sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::string& text = sent[0];
    EXPECT_LE(text.size(), 255u);
    EXPECT_GE(text.size(), 254u);
    const std::string head = "GameReady(\"<data><mode>";
    const std::string tail = "</mode></data>\")";
    ASSERT_EQ(text.substr(0, head.size()), head);
    ASSERT_EQ(text.substr(text.size() - tail.size()), tail);
    // Head and tail take 39 bytes, so at most 216 mode bytes fit; the kept part must have an even
    // length and be a prefix of the mode, so no two-byte character is split.
    const std::string kept = text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_EQ(kept.size() % 2, 0u);
    EXPECT_EQ(kept, mode.substr(0, kept.size()));
}
