// One real run through the OpenGL device: a 1024x768 window, frames presented, Alt+Enter to
// desktop full screen and back through a reset, a simulated loss that recovers, and WM_CLOSE
// that ends the loop with exit code 0.
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/DxMainLoop.h"
#include "core/platform/device/DxWindow.h"
#include "core/platform/device/TDxState.h"
#include "os/gfx/GfxSystem.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatWindow.h"

#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// The run goes through its steps as the window and the device reach each observable state,
// never after a fixed number of passes: passes also run while rendering is paused or the
// device is lost, and how many of them a step takes depends on the display server.
enum class Step
{
    Windowed,     // presenting in the first window; then Alt+Enter
    ToFullScreen, // waiting for desktop full screen
    FullScreen,   // presenting in full screen; then Alt+Enter
    ToWindow,     // waiting for the 1024x768 window and back buffer
    BackInWindow, // presenting in the window again; then the device is lost
    Lost,         // waiting for the reset that brings the device back
    Recovered,    // presenting after the loss; then WM_CLOSE
    Closing,
};

// Frames a step presents before the run moves on.
constexpr int kFramesPerStep = 3;

struct GlRun
{
    Step step = Step::Windowed;
    // A step that has not reached its state by then ends the run: it hangs.
    std::chrono::steady_clock::time_point stepDeadline =
        std::chrono::steady_clock::now() + test::kPatience;
    int passes = 0;
    int renders = 0; // frame renders, each followed by a present
    int rendersAtStep = 0;
    int created = 0;
    int resets = 0;
    int losts = 0;
    int destroyed = 0;
    int lostNotices = 0; // since the loss was injected
    int toggles = 0;
    int resetsBeforeLoss = 0;
    bool sawFullScreen = false;
    bool backToWindow = false;
    bool recovered = false;
    std::vector<std::string> boxes;

    void Enter(Step next)
    {
        step = next;
        rendersAtStep = renders;
        stepDeadline = std::chrono::steady_clock::now() + test::kPatience;
    }
    bool StepPresented() const { return renders - rendersAtStep >= kFramesPerStep; }
};
GlRun* gRun = nullptr;

GfxResult OnCreated(GfxDevice*, const GfxSurfaceDesc*, void*)
{
    ++gRun->created;
    return GFX_OK;
}
GfxResult OnReset(GfxDevice*, const GfxSurfaceDesc*, void*)
{
    ++gRun->resets;
    return GFX_OK;
}
void OnLost(void*)
{
    ++gRun->losts;
}
void OnDestroyed(void*)
{
    ++gRun->destroyed;
}
void OnLostNotice()
{
    ++gRun->lostNotices;
}
void OnBox(PlatWindow, const std::string&, const std::string& text)
{
    gRun->boxes.push_back(text);
}

void PressAltEnter()
{
    PlatPostMessage(DxGetHwnd(), WM_SYSKEYDOWN, VK_RETURN,
                    PlatMakeKeyLParam(1, 0x1C, false, true, false, false));
}

bool WindowedAt1024x768()
{
    PlatRect client;
    DxGetClientRect(&client);
    GfxPresentParameters pp = DxGetPresentParameters();
    return DxIsWindowed() && client.Width() == 1024 && client.Height() == 768 &&
           pp.backBufferWidth == 1024 && pp.backBufferHeight == 768;
}

void OnMove(double, float, void*)
{
    GlRun& r = *gRun;
    ++r.passes;
    if (std::chrono::steady_clock::now() > r.stepDeadline)
    {
        PlatPostQuitMessage(1); // never hang the test; the step it stopped in fails it
        return;
    }
    switch (r.step)
    {
    case Step::Windowed:
        if (r.StepPresented())
        {
            PressAltEnter();
            r.Enter(Step::ToFullScreen);
        }
        break;
    case Step::ToFullScreen:
        if (r.toggles == 1 && !DxIsWindowed() && PlatIsDesktopFullscreen(DxGetHwnd()))
        {
            r.sawFullScreen = true;
            r.Enter(Step::FullScreen);
        }
        break;
    case Step::FullScreen:
        if (r.StepPresented())
        {
            PressAltEnter();
            r.Enter(Step::ToWindow);
        }
        break;
    case Step::ToWindow:
        if (r.toggles == 2 && WindowedAt1024x768())
        {
            r.backToWindow = true;
            r.Enter(Step::BackInWindow);
        }
        break;
    case Step::BackInWindow:
        if (r.StepPresented())
        {
            r.resetsBeforeLoss = r.resets;
            r.lostNotices = 0;
            DxGetDevice()->Faults().LoseOnNextPresent(2);
            r.Enter(Step::Lost);
        }
        break;
    case Step::Lost:
        if (r.lostNotices > 0 && r.resets > r.resetsBeforeLoss && !DxGet(&TDxState::deviceLost))
        {
            r.recovered = true;
            r.Enter(Step::Recovered);
        }
        break;
    case Step::Recovered:
        if (r.StepPresented())
        {
            PlatPostMessage(DxGetHwnd(), WM_CLOSE, 0, 0);
            r.Enter(Step::Closing);
        }
        break;
    case Step::Closing:
        break;
    }
}

void OnRender(GfxDevice* device, double, float, void*)
{
    ++gRun->renders;
    device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF336699, 1.0f, 0);
}

// The settings the engine's display set-up builds for a mode.
TDxDeviceSettings EngineSettings(bool windowed)
{
    TDxDeviceSettings s;
    s.pp.backBufferWidth = 1024;
    s.pp.backBufferHeight = 768;
    s.pp.backBufferCount = 1;
    s.pp.swapEffect = GfxSwapEffect::Discard;
    s.pp.windowed = windowed;
    s.pp.presentationInterval =
        windowed ? GFX_PRESENT_INTERVAL_IMMEDIATE : GFX_PRESENT_INTERVAL_ONE;
    return s;
}

LRESULT OnMessage(PlatWindow, uint32_t message, WPARAM wParam, LPARAM lParam, bool* handled, void*)
{
    // What the engine's message handler does with Alt+Enter: the display set-up again, in
    // the other mode.
    if (message == WM_SYSKEYDOWN && wParam == VK_RETURN && (lParam & kPlatKeyAltDown) != 0)
    {
        ++gRun->toggles;
        TDxDeviceSettings s = EngineSettings(!DxIsWindowed());
        DxCreateDeviceFromSettings(&s, false, false);
        *handled = true;
    }
    return 0;
}

} // namespace

TEST(DxGlRunTest, WindowFramesFullScreenLossAndClose)
{
    GlRun run;
    gRun = &run;
    GfxSetSystemFactory({});
    DxDestroyState();
    DxSetErrorBoxFunction(OnBox);
    DxInit(false, true, nullptr, true);
    DxSetHotkeyHandling(true, false, true);
    DxSetDeviceCreatedCallback(OnCreated, nullptr);
    DxSetDeviceResetCallback(OnReset, nullptr);
    DxSetDeviceLostCallback(OnLost, nullptr);
    DxSetDeviceDestroyedCallback(OnDestroyed, nullptr);
    DxSetFrameMoveCallback(OnMove, nullptr);
    DxSetFrameRenderCallback(OnRender, nullptr);
    DxSetMessageCallback(OnMessage, nullptr);
    DxSetDeviceLostNotification(OnLostNotice);

    TDxDeviceSettings s = EngineSettings(true);
    ASSERT_EQ(DxCreateWindow("Device layer run"), GFX_OK);
    ASSERT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_OK) << run.boxes.size();
    PlatRect client;
    DxGetClientRect(&client);
    EXPECT_EQ(client.Width(), 1024);
    EXPECT_EQ(client.Height(), 768);
    EXPECT_TRUE(PlatIsWindowVisible(DxGetHwnd()));

    // The first step's time starts with the loop: making the window and device can take
    // longer than a step's patience on a loaded machine.
    run.Enter(Step::Windowed);
    EXPECT_EQ(DxMainLoop(), GFX_OK);
    EXPECT_EQ(run.step, Step::Closing) << "stopped after " << run.passes << " passes";
    EXPECT_EQ(run.toggles, 2);
    EXPECT_TRUE(run.sawFullScreen);
    EXPECT_TRUE(run.backToWindow);
    EXPECT_TRUE(run.recovered);
    EXPECT_EQ(run.created, 1); // toggles and the loss went through resets
    EXPECT_EQ(DxGetHwnd(), nullptr);
    EXPECT_EQ(DxGetExitCode(), 0);
    EXPECT_TRUE(run.boxes.empty());

    DxShutdown(0);
    EXPECT_EQ(run.destroyed, 1);
    EXPECT_EQ(run.losts, run.resets);
    EXPECT_EQ(DxGetExitCode(), 0);
    DxDestroyState();
    DxSetErrorBoxFunction(nullptr);
    gRun = nullptr;
}
