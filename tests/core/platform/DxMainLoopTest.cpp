// The main loop, the render pass, the frame clock and the window procedure on the fake
// device, driven by scripted messages and a hand-driven counter.
#include "tests/core/platform/DxTestFixture.h"

#include "os/window/PlatWindow.h"

using namespace TS50;
using namespace TS50::dxtest;

namespace
{

using DxMainLoopTest = DxLayerTest;

int gHooks = 0;
void OnHook(void*)
{
    ++gHooks;
}

// Records the scripted messages as they are dispatched.
LRESULT RecordScript(uint32_t message, WPARAM wParam, LPARAM, bool*)
{
    if (message == WM_TIMER)
    {
        gRec->calls.push_back("timer");
    }
    else if (message == WM_KEYDOWN && wParam == 'K')
    {
        gRec->calls.push_back("key");
    }
    return 0;
}

} // namespace

TEST_F(DxMainLoopTest, TimerMessagesRenderAfterEverySecondOne)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> script;
        Calls expected;
    };
    const Case cases[] = {
        {"timers only",
         {WM_TIMER, WM_TIMER, WM_TIMER, WM_TIMER},
         {"timer", "timer", "move", "render", "timer", "timer", "move", "render"}},
        {"a key resets the count",
         {WM_TIMER, WM_KEYDOWN, WM_TIMER, WM_TIMER},
         {"timer", "key", "timer", "timer", "move", "render"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        rec = Recorder{};
        SetUp();
        MakeDevice();
        Drain();
        rec.calls.clear();
        rec.onMessage = RecordScript;
        PlatWindow window = DxGetHwnd();
        for (uint32_t message : c.script)
        {
            PlatPostMessage(window, message, message == WM_KEYDOWN ? 'K' : 0, 0);
        }
        PlatPostQuitMessage(0);
        gHooks = 0;
        DxSetPerPassHook(OnHook, nullptr);
        ASSERT_EQ(DxMainLoop(), GFX_OK);
        EXPECT_EQ(rec.calls, c.expected);
        // One hook before every message taken, none between two timers and their render.
        EXPECT_EQ(gHooks, static_cast<int>(c.script.size()) + 1);
    }
}

TEST_F(DxMainLoopTest, EmptyQueueRendersAndCloseEndsTheLoop)
{
    MakeDevice();
    int frames = 0;
    rec.onMove = [&frames](double, float)
    {
        if (++frames == 3)
        {
            PlatPostMessage(DxGetHwnd(), WM_CLOSE, 0, 0);
        }
    };
    ASSERT_EQ(DxMainLoop(), GFX_OK);
    EXPECT_GE(frames, 3);
    EXPECT_EQ(DxGet(&TDxState::frameNumber), frames);
    EXPECT_EQ(DxGetHwnd(), nullptr);
    EXPECT_EQ(DxGetExitCode(), 0);
    EXPECT_FALSE(DxGet(&TDxState::insideMainLoop));
}

TEST_F(DxMainLoopTest, StartFailures)
{
    // A loop run from inside another fails and marks the exit code.
    MakeDevice();
    GfxResult inner = GFX_OK;
    rec.onMove = [&inner](double, float)
    {
        inner = DxMainLoop();
        PlatPostQuitMessage(0);
    };
    ASSERT_EQ(DxMainLoop(), GFX_OK);
    EXPECT_EQ(inner, GFX_E_FAIL);
    EXPECT_EQ(DxGetExitCode(), 1);

    // A device creation that was tried and failed is not tried again.
    TearDown();
    rec = Recorder{};
    SetUp();
    world->createFaults.FailNextCreate(GFX_E_FAIL);
    TDxDeviceSettings s = Windowed(800, 600);
    EXPECT_EQ(DxCreateDeviceFromSettings(&s, false, false), kDxErrCreatingDevice);
    EXPECT_EQ(DxMainLoop(), GFX_E_FAIL);
    EXPECT_EQ(DxGetExitCode(), 6); // the creation's report stands

    // Without any device the loop makes a windowed one itself.
    TearDown();
    rec = Recorder{};
    SetUp();
    rec.onMove = [](double, float) { PlatPostQuitMessage(0); };
    ASSERT_EQ(DxMainLoop(), GFX_OK);
    EXPECT_EQ(DxGetPresentParameters().backBufferWidth, 640u);
    EXPECT_TRUE(DxIsWindowed());
}

TEST_F(DxMainLoopTest, DialogBoxModeAndPausedRendering)
{
    MakeDevice();
    DxSetDialogBoxMode(true);
    DxRenderPass();
    EXPECT_EQ(rec.calls, (Calls{"move"}));
    EXPECT_EQ(Device()->PresentCount(), 0);
    DxSetDialogBoxMode(false);

    // Paused (minimized): a 50 ms wait each pass, frame move with a clock standing still, no
    // render; the first pass after the pause does not see the pause's length.
    rec.calls.clear();
    rec.elapsed.clear();
    DxPause(true, true);
    rec.counter += 5000;
    DxRenderPass();
    rec.counter += 5000;
    DxRenderPass();
    EXPECT_EQ(rec.calls, (Calls{"move", "move"}));
    EXPECT_EQ(rec.sleeps, 2);
    EXPECT_EQ(rec.elapsed, (std::vector<float>{0.0f, 0.0f}));
    DxPause(false, false);
    rec.counter += 16;
    DxRenderPass();
    EXPECT_NEAR(rec.elapsed.back(), 0.016f, 1e-6);
    EXPECT_EQ(rec.calls.back(), "render");
    EXPECT_EQ(rec.sleeps, 2);

    // A counter that goes backwards gives no negative elapsed time.
    rec.counter -= 100;
    DxRenderPass();
    EXPECT_EQ(rec.elapsed.back(), 0.0f);
}

TEST_F(DxMainLoopTest, FrameClock)
{
    TDxTimer timer;
    timer.SetCounter(Counter, 1000);
    rec.counter = 2000;
    timer.Reset();
    rec.counter = 2500;
    double time = 0;
    double absolute = 0;
    float elapsed = 0;
    timer.GetTimeValues(&time, &absolute, &elapsed);
    EXPECT_DOUBLE_EQ(time, 0.5);
    EXPECT_DOUBLE_EQ(absolute, 2.5);
    EXPECT_FLOAT_EQ(elapsed, 0.5f);
    // Stopped, time stands still; after a start it goes on from where it stopped.
    timer.Stop();
    rec.counter = 9000;
    timer.GetTimeValues(&time, &absolute, &elapsed);
    EXPECT_DOUBLE_EQ(time, 0.5);
    EXPECT_EQ(elapsed, 0.0f);
    timer.Start();
    rec.counter = 9100;
    timer.GetTimeValues(&time, &absolute, &elapsed);
    EXPECT_DOUBLE_EQ(time, 0.6);
    EXPECT_FLOAT_EQ(elapsed, 0.1f);
}

TEST_F(DxMainLoopTest, LostDeviceRecovers)
{
    struct Case
    {
        const char* name;
        std::function<void(GfxFaults&)> lose;
        bool lostBetweenPasses; // else a present finds the device lost
        int lostPasses;         // passes that only wait
        Calls recovery;
    };
    const Case cases[] = {
        {"lost present", [](GfxFaults& f) { f.LoseOnNextPresent(2); }, false, 2, {"lost", "reset"}},
        {"driver internal error",
         [](GfxFaults& f) { f.LoseOnNextPresent(1, 0, GFX_ERR_DRIVERINTERNALERROR); },
         false,
         1,
         {"lost", "reset"}},
        {"context gone: made again",
         [](GfxFaults& f) { f.LoseContext(1); },
         true,
         1,
         {"lost", "modify", "destroyed", "created", "reset"}},
        {"reset not ready yet",
         [](GfxFaults& f) { f.LoseOnNextPresent(1, 1); },
         false,
         2,
         {"lost", "reset"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        rec = Recorder{};
        SetUp();
        MakeDevice();
        c.lose(Device()->Faults());
        if (c.lostBetweenPasses)
        {
            DxSet(&TDxState::deviceLost, true);
        }
        else
        {
            DxRenderPass(); // its present finds the device lost
            EXPECT_EQ(rec.lostNotifications, 1);
        }
        ASSERT_TRUE(DxGet(&TDxState::deviceLost));
        rec.calls.clear();
        rec.sleeps = 0;
        for (int i = 0; i < c.lostPasses; ++i)
        {
            DxRenderPass();
        }
        DxRenderPass();
        Calls expected = c.recovery;
        expected.push_back("move");
        expected.push_back("render");
        EXPECT_EQ(rec.calls, expected);
        EXPECT_FALSE(DxGet(&TDxState::deviceLost));
        EXPECT_EQ(rec.sleeps, c.lostPasses + 1); // every lost pass waits 50 ms
    }
}

TEST_F(DxMainLoopTest, WindowProcedurePauses)
{
    MakeDevice();
    PlatWindow w = DxGetHwnd();
    auto paused = [] { return DxGet(&TDxState::pauseRenderingCount); };

    // Two starts of a drag pause once; a mouse move ends a drag whose end never came.
    PlatSendMessage(w, WM_ENTERSIZEMOVE, 0, 0);
    PlatSendMessage(w, WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_EQ(paused(), 1);
    PlatSendMessage(w, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(paused(), 0);

    // Minimize and restore unpause exactly once.
    PlatSendMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(paused(), 1);
    PlatSendMessage(w, WM_SIZE, SIZE_RESTORED, PlatMakeLParam(800, 600));
    PlatSendMessage(w, WM_SIZE, SIZE_RESTORED, PlatMakeLParam(800, 600));
    EXPECT_EQ(paused(), 0);
    EXPECT_FALSE(DxGet(&TDxState::minimized));

    // The Pause key stops time, then lets it run on; rendering goes on meanwhile.
    PlatSendMessage(w, WM_KEYDOWN, VK_PAUSE, 0);
    EXPECT_TRUE(DxGet(&TDxState::timePaused));
    EXPECT_FALSE(DxGet(&TDxState::renderingPaused));
    PlatSendMessage(w, WM_KEYDOWN, VK_PAUSE, 0);
    EXPECT_FALSE(DxGet(&TDxState::timePaused));

    // F10 opens no menu; a full-screen hit test is all client; power queries are granted.
    EXPECT_EQ(PlatSendMessage(w, WM_SYSKEYDOWN, VK_F10, 0), 0);
    EXPECT_EQ(PlatSendMessage(w, WM_MENUCHAR, 0, 0), MNC_CLOSE << 16);
    EXPECT_EQ(PlatSendMessage(w, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), 1);
}

TEST_F(DxMainLoopTest, EscapeClosesTheWindowOnlyWhileItsSwitchIsOn)
{
    // The engine turns the switch off; the layer's own default is on.
    for (bool escapeToQuit : {false, true})
    {
        SCOPED_TRACE(escapeToQuit ? "switch on" : "switch off");
        TearDown();
        rec = Recorder{};
        SetUp();
        MakeDevice();
        DxSetHotkeyHandling(true, escapeToQuit, true);
        PlatWindow w = DxGetHwnd();
        PlatSendMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(PlatIsWindow(w), !escapeToQuit);
        EXPECT_EQ(DxGetHwnd(), escapeToQuit ? nullptr : w);
    }
}

TEST_F(DxMainLoopTest, FullScreenDeactivationAndPaintWhilePaused)
{
    MakeDevice();
    DxSetShortcutKeySettings(true, false); // full screen allows them, windowed not
    EXPECT_FALSE(DxGet(&TDxState::shortcutKeysAllowed));
    ASSERT_EQ(DxToggleFullScreen(), GFX_OK);
    EXPECT_TRUE(DxGet(&TDxState::shortcutKeysAllowed));
    DxSetShortcutKeySettings(false, true);
    EXPECT_FALSE(DxGet(&TDxState::shortcutKeysAllowed));
    PlatWindow w = DxGetHwnd();
    EXPECT_EQ(PlatSendMessage(w, WM_NCHITTEST, 0, 0), HTCLIENT);

    // Alt+Tab away: paused, keys allowed; back: unpaused, the full-screen switch again.
    PlatSendMessage(w, WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(DxGet(&TDxState::renderingPaused));
    EXPECT_TRUE(DxGet(&TDxState::shortcutKeysAllowed));
    EXPECT_TRUE(DxGet(&TDxState::minimizedWhileFullScreen));

    // While paused a paint still presents the last frame.
    rec.calls.clear();
    int presents = Device()->PresentCount();
    PlatSendMessage(w, WM_PAINT, 0, 0);
    EXPECT_EQ(rec.calls, (Calls{"render"}));
    EXPECT_EQ(Device()->PresentCount(), presents + 1);

    PlatSendMessage(w, WM_ACTIVATEAPP, 1, 0);
    EXPECT_FALSE(DxGet(&TDxState::renderingPaused));
    EXPECT_FALSE(DxGet(&TDxState::shortcutKeysAllowed));
}

TEST_F(DxMainLoopTest, MessageCallbackComesFirst)
{
    MakeDevice();
    rec.onMessage = [](uint32_t message, WPARAM, LPARAM, bool* handled) -> LRESULT
    {
        if (message == WM_CLOSE)
        {
            *handled = true;
            return 42;
        }
        return 0;
    };
    PlatWindow w = DxGetHwnd();
    EXPECT_EQ(PlatSendMessage(w, WM_CLOSE, 0, 0), 42);
    EXPECT_EQ(DxGetHwnd(), w); // the layer never saw it
}
