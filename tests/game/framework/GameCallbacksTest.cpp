// The engine callbacks of the game over a hand-set clock and recording stand-ins: the update
// task's 16 ms gate, the render callback's passes, the input events and the metrics blocks.
#include "game/framework/GameCallbacks.h"
#include "game/framework/kxIGameLoop.h"
#include "game/framework/wrappers/kxUpdateTimerCV.h"

#include "core/platform/Settings.h"
#include "core/platform/TGameState.h"
#include "core/platform/TGameStateHandler.h"
#include "core/platform/TPlatformEvent.h"

#include <gtest/gtest.h>

#include "core/platform/TTask.h"

#include <memory>
#include <string>

using namespace TS50;

namespace
{

// Everything the callbacks ask of either side, in one log of short words.
class Recorder : public kxIEngineLoop, public kxIGameLoop
{
public:
    unsigned GetTimer() override { return now; }
    void Quit(int exitCode) override { Note("quit(" + std::to_string(exitCode) + ")"); }
    // The engine window manager's frame runs the task list's draw pass.
    void DrawWindows() override
    {
        Note("drawWindows");
        if (task && task->Ready(1))
            task->DoTask();
    }
    void UpdateWindows(float seconds) override
    {
        Note("updateWindows(" + std::to_string(int(seconds * 1000.0f + 0.5f)) + ")");
    }
    bool BeginDraw() override
    {
        Note("begin");
        return canDraw;
    }
    bool Begin2d() override
    {
        Note("begin2d");
        return true;
    }
    void End2d() override { Note("end2d"); }
    void EndDraw() override { Note("end"); }

    void Update(unsigned ms) override { Note("step(" + std::to_string(ms) + ")"); }
    void Draw() override { Note("draw"); }
    bool IsQuitRequested() override { return quitRequested; }
    void ShowQuitMenu() override { Note("quitMenu"); }
    void OnMouseDown(int x, int y) override { Note(Point("down", x, y)); }
    void OnMouseUp(int x, int y) override { Note(Point("up", x, y)); }
    void OnMouseMove(int x, int y) override { Note(Point("move", x, y)); }
    void OnMouseLeave() override { Note("leave"); }
    void SetPendingKey(unsigned char keyCode) override
    {
        Note("key(" + std::to_string(keyCode) + ")");
    }
    void SetPendingChar(char character) override
    {
        Note("char(" + std::to_string(int(character)) + ")");
    }

    std::string TakeLog()
    {
        std::string taken = log;
        log.clear();
        return taken;
    }

    TTask* task = nullptr;
    unsigned now = 1000;
    bool canDraw = true;
    bool quitRequested = false;
    std::string log;

private:
    void Note(const std::string& word) { log += (log.empty() ? "" : " ") + word; }
    static std::string Point(const char* what, int x, int y)
    {
        return std::string(what) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
};

class GameCallbacksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetGameLoops(&mRecorder, &mRecorder);
        mTimer.reset(CreateUpdateTimer());
        ASSERT_NE(mTimer, nullptr);
        mRecorder.task = mTimer.get();
    }
    void TearDown() override
    {
        mTimer.reset();
        gUpdateTimer = nullptr;
        SetGameLoops(nullptr, nullptr);
    }
    // One frame: the render callback, whose engine window frame runs the update task.
    std::string Frame(unsigned advanceMs)
    {
        mRecorder.now += advanceMs;
        GameRender();
        return mRecorder.TakeLog();
    }

    Recorder mRecorder;
    std::unique_ptr<kxUpdateTimerCV> mTimer;
};

} // namespace

TEST_F(GameCallbacksTest, AStepRunsOnlyAfter16MillisecondsAndTheWindowsUpdateOnlyThen)
{
    const std::string drawn = "begin begin2d draw end2d end";
    // A short frame stores 0 and leaves the engine windows without an update.
    EXPECT_EQ(Frame(10), "drawWindows " + drawn);
    EXPECT_EQ(mTimer->GetLastStepLength(), 0u);
    // Short frames add up: the step gets all the time since the last one.
    EXPECT_EQ(Frame(6), "drawWindows step(16) updateWindows(16) " + drawn);
    EXPECT_EQ(mTimer->GetLastStepLength(), 16u);
    EXPECT_EQ(Frame(15), "drawWindows " + drawn);
    EXPECT_EQ(Frame(1), "drawWindows step(16) updateWindows(16) " + drawn);
}

TEST_F(GameCallbacksTest, AStallPassesWholeAndTheClockMayWrap)
{
    EXPECT_EQ(Frame(5000),
              "drawWindows step(5000) updateWindows(5000) begin begin2d draw end2d end");
    mRecorder.now = 0xFFFFFFF0u;
    Frame(0);
    EXPECT_EQ(Frame(0x20), "drawWindows step(32) updateWindows(32) begin begin2d draw end2d end");
}

TEST_F(GameCallbacksTest, TheQuitRequestIsHonouredAlsoWithoutAStep)
{
    Frame(20);
    mRecorder.quitRequested = true;
    EXPECT_EQ(Frame(3), "drawWindows quit(0) begin begin2d draw end2d end");
    EXPECT_EQ(Frame(20),
              "drawWindows step(23) quit(0) updateWindows(23) begin begin2d draw end2d end");
    // The task stays in the list for the whole run, and only in the draw pass.
    EXPECT_TRUE(mTimer->DoTask());
    EXPECT_FALSE(mTimer->Ready(0));
    EXPECT_TRUE(mTimer->Ready(1));
}

TEST_F(GameCallbacksTest, WithoutADeviceTheFrameDrawsNothing)
{
    mRecorder.canDraw = false;
    EXPECT_EQ(Frame(20), "drawWindows step(20) updateWindows(20) begin");
}

TEST_F(GameCallbacksTest, EventsReachTheGameByKind)
{
    const struct
    {
        int type;
        int code;
        const char* reaction;
    } cases[] = {
        {kPlatformEventClose, 0, "quitMenu"},
        {kPlatformEventMouseDown, 0, "down(12,34)"},
        {kPlatformEventMouseUp, 0, "up(12,34)"},
        {kPlatformEventMouseMove, 0, "move(12,34)"},
        {kPlatformEventMouseLeave, 0, "leave"},
        {kPlatformEventKeyDown, 'A', "key(65)"},
        // The engine's special keys are known by their low byte.
        {kPlatformEventKeyDown, kKeyUp, "key(128)"},
        {kPlatformEventKeyDown, 0x141, ""},
        {kPlatformEventChar, 'a', "char(97)"},
        {kPlatformEventChar, 0xE9, "char(-23)"},
        // U+0141 cut to its low byte would type "A" into a name.
        {kPlatformEventChar, 0x141, ""},
        {kPlatformEventOtherButton, kButtonRightDown, ""},
        {kPlatformEventOtherButton, kButtonWheelForward, ""},
        {kPlatformEventMouseHover, 0, ""},
        {kPlatformEventKeyUp, 'A', ""},
        {kPlatformEventActivate, 1, ""},
        {kPlatformEventFullscreen, 0, ""},
    };
    for (const auto& c : cases)
    {
        TPlatformEvent event;
        event.type = c.type;
        event.code = c.code;
        event.x = 12;
        event.y = 34;
        EXPECT_TRUE(GameEvent(&event));
        EXPECT_EQ(mRecorder.TakeLog(), c.reaction) << "kind " << c.type << ", code " << c.code;
    }
}

namespace
{

// The game-state writes in order, as the metrics handler sees them.
class StateWrites : public TGameStateHandler
{
public:
    explicit StateWrites(std::string* log) : mLog(log) {}
    bool OnSetState(const char* key, const char* value) override
    {
        *mLog += std::string(key) + "=" + value + "\n";
        return true;
    }

private:
    std::string* mLog;
};

} // namespace

TEST(GameMetrics, SessionAndProgressBlocksInOrder)
{
    new TGameState(); // becomes the instance
    std::string writes;
    TGameState::AddHandler(new StateWrites(&writes));
    SetSetting("version", "1.2");
    DefineMetrics();
    std::string expected = "SessionTime=1\nbegin-session=SessionData\nadd-value=1.2\n"
                           "add-timer=SessionTime\nadd-state=LastGameHiScore\n"
                           "end-session=SessionData\n";
    for (int minutes : {15, 30, 45, 59})
    {
        const std::string block = "Progress-" + std::to_string(minutes);
        const std::string n = "(" + std::to_string(minutes) + ")=";
        expected += "begin-elapsed" + n + block +
                    "\nadd-state=PlayedEasyGame\n"
                    "add-state=PlayedMediumGame\nadd-state=PlayedDifficultGame\n"
                    "end-elapsed" +
                    n + block + "\n";
    }
    EXPECT_EQ(writes, expected);
    SetSetting("version", "");
    TGameState::DeleteInstance();
}
