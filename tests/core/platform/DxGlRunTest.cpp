// One real run through the OpenGL device: a 1024x768 window, frames presented, Alt+Enter to
// desktop full screen and back through a reset, a simulated loss that recovers, and WM_CLOSE
// that ends the loop with exit code 0.
#include "core/platform/DxDevice.h"
#include "core/platform/DxMainLoop.h"
#include "core/platform/DxWindow.h"
#include "core/platform/TDxState.h"
#include "os/gfx/GfxSystem.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TS50;

namespace
{

struct GlRun
{
    int frames = 0;
    int created = 0;
    int resets = 0;
    int losts = 0;
    int destroyed = 0;
    int toggles = 0;
    bool sawFullScreen = false;
    bool backToWindow = false;
    int resetsBeforeLoss = 0;
    bool recovered = false;
    std::vector<std::string> boxes;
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
void OnBox(PlatWindow, const std::string&, const std::string& text)
{
    gRun->boxes.push_back(text);
}

void PressAltEnter()
{
    PlatPostMessage(DxGetHwnd(), WM_SYSKEYDOWN, VK_RETURN,
                    PlatMakeKeyLParam(1, 0x1C, false, true, false, false));
}

void OnMove(double, float, void*)
{
    GlRun& r = *gRun;
    ++r.frames;
    PlatRect client;
    switch (r.frames)
    {
    case 5:
        PressAltEnter();
        break;
    case 10:
        r.sawFullScreen = !DxIsWindowed() && PlatIsDesktopFullscreen(DxGetHwnd());
        PressAltEnter();
        break;
    case 15:
        DxGetClientRect(&client);
        r.backToWindow = DxIsWindowed() && client.Width() == 1024 && client.Height() == 768;
        r.resetsBeforeLoss = r.resets;
        DxGetDevice()->Faults().LoseOnNextPresent(2);
        break;
    case 25:
        r.recovered = r.resets > r.resetsBeforeLoss && !DxGet(&TDxState::deviceLost);
        PlatPostMessage(DxGetHwnd(), WM_CLOSE, 0, 0);
        break;
    default:
        if (r.frames > 1000)
        {
            PlatPostQuitMessage(1); // never hang the test
        }
        break;
    }
}

void OnRender(GfxDevice* device, double, float, void*)
{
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
    // Other test programs share the display and may take the focus; a game that went
    // inactive would stop presenting, which is not what this run looks at.
    if (message == WM_ACTIVATEAPP)
    {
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

    TDxDeviceSettings s = EngineSettings(true);
    ASSERT_EQ(DxCreateWindow("Device layer run"), GFX_OK);
    ASSERT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_OK) << run.boxes.size();
    PlatRect client;
    DxGetClientRect(&client);
    EXPECT_EQ(client.Width(), 1024);
    EXPECT_EQ(client.Height(), 768);
    EXPECT_TRUE(PlatIsWindowVisible(DxGetHwnd()));

    EXPECT_EQ(DxMainLoop(), GFX_OK);
    EXPECT_EQ(run.frames, 25);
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
