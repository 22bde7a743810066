// A fresh device layer on the fake graphics system for each test, with every callback
// recorded in order.
#pragma once

#include "core/platform/device/DxDevice.h"
#include "core/platform/device/DxMainLoop.h"
#include "core/platform/device/DxWindow.h"
#include "core/platform/device/TDxState.h"
#include "core/platform/device/TDxTimer.h"
#include "os/gfx/fake/GfxFakeDevice.h"
#include "os/gfx/fake/GfxFakeSystem.h"
#include "os/window/PlatMessage.h"
#include "tests/support/WindowedDeviceSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TS50::dxtest
{

// Shared log and knobs for one test. The free-function callbacks below reach it through gRec, not
// through their void* argument, which is null for the acceptable and modify callbacks.
struct Recorder
{
    // Names of the device callbacks in firing order ("modify", "created", "reset", "lost",
    // "destroyed", "move", "render"), which tests compare against a Calls list.
    std::vector<std::string> calls;
    // Text of each error box shown; the title is dropped.
    std::vector<std::string> boxes;
    int acceptableCalls = 0;
    // Counts only sleeps of exactly 50 ms; OnSleep ignores other lengths.
    int sleeps = 0;
    int lostNotifications = 0;
    // When true, OnModify returns false, so the engine sees the settings change refused.
    bool refuseModify = false;
    // Returned by OnCreated and OnReset, so a test can make device creation or reset fail.
    GfxResult createdResult = GFX_OK;
    GfxResult resetResult = GFX_OK;
    // Optional hooks run inside the matching callback after its name is recorded; an empty hook
    // means record only.
    std::function<void()> onCreated;
    std::function<void(double, float)> onMove;
    std::function<LRESULT(uint32_t, WPARAM, LPARAM, bool*)> onMessage;
    // Elapsed time passed to each frame move, in call order.
    std::vector<float> elapsed;
    // Tests move time by changing this field; Counter hands it to the frame timer.
    int64_t counter = 1000; // the frame clock's counter, in milliseconds
};

// Set to the fixture's rec in SetUp and cleared in TearDown. Every callback dereferences it
// unchecked, so callbacks may fire only between those two.
inline Recorder* gRec = nullptr;

// Accepts every configuration and keeps only the number of checks.
inline bool OnAcceptable(const GfxCaps*, GfxFormat, GfxFormat, bool, void*)
{
    ++gRec->acceptableCalls;
    return true;
}
inline bool OnModify(TDxDeviceSettings*, void*)
{
    gRec->calls.push_back("modify");
    return !gRec->refuseModify;
}
inline GfxResult OnCreated(GfxDevice*, const GfxSurfaceDesc*, void*)
{
    // The name is pushed before the hook runs, so anything the hook records lands after "created".
    gRec->calls.push_back("created");
    if (gRec->onCreated)
    {
        gRec->onCreated();
    }
    return gRec->createdResult;
}
inline GfxResult OnReset(GfxDevice*, const GfxSurfaceDesc*, void*)
{
    gRec->calls.push_back("reset");
    return gRec->resetResult;
}
inline void OnLost(void*)
{
    gRec->calls.push_back("lost");
}
inline void OnDestroyed(void*)
{
    gRec->calls.push_back("destroyed");
}
inline void OnMove(double time, float elapsed, void*)
{
    gRec->calls.push_back("move");
    gRec->elapsed.push_back(elapsed);
    if (gRec->onMove)
    {
        gRec->onMove(time, elapsed);
    }
}
inline void OnRender(GfxDevice*, double, float, void*)
{
    gRec->calls.push_back("render");
}
inline LRESULT OnMessage(PlatWindow, uint32_t message, WPARAM wParam, LPARAM lParam,
                         bool* noFurtherProcessing, void*)
{
    // Without a hook it returns 0 and leaves noFurtherProcessing untouched.
    return gRec->onMessage ? gRec->onMessage(message, wParam, lParam, noFurtherProcessing) : 0;
}
inline void OnErrorBox(PlatWindow, const std::string&, const std::string& text)
{
    gRec->boxes.push_back(text);
}
inline void OnSleep(uint32_t ms)
{
    gRec->sleeps += ms == 50 ? 1 : 0;
}
inline void OnDeviceLostNotification()
{
    ++gRec->lostNotifications;
}
inline int64_t Counter()
{
    return gRec->counter;
}

class DxLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gRec is pointed first so callbacks fired during setup are recorded. The fake world is
        // installed and old state destroyed before DxInit, and the error box, sleep and timer
        // hooks are in place before any device call can use them.
        gRec = &rec;
        world = std::make_shared<GfxFakeWorld>();
        world->description = GfxFakeDescription::Standard();
        GfxFakeWorld::Install(world);
        DxDestroyState();
        DxSetErrorBoxFunction(OnErrorBox);
        DxSetSleepFunction(OnSleep);
        DxGetTimer()->SetCounter(Counter, 1000);
        DxInit(false, true, nullptr, true);
        DxSetDeviceAcceptableCallback(OnAcceptable, nullptr);
        DxSetModifyDeviceSettingsCallback(OnModify, nullptr);
        DxSetDeviceCreatedCallback(OnCreated, &rec);
        DxSetDeviceResetCallback(OnReset, &rec);
        DxSetDeviceLostCallback(OnLost, &rec);
        DxSetDeviceDestroyedCallback(OnDestroyed, &rec);
        DxSetFrameMoveCallback(OnMove, &rec);
        DxSetFrameRenderCallback(OnRender, &rec);
        DxSetMessageCallback(OnMessage, &rec);
        DxSetDeviceLostNotification(OnDeviceLostNotification);
    }

    void TearDown() override
    {
        // Shutdown and the drain run before the state is destroyed, so messages queued by shutdown
        // are dispatched while the callbacks and gRec are still live. The global hooks and system
        // factory are then reset and gRec cleared last, so nothing reaches the next test.
        DxShutdown(0);
        Drain();
        DxDestroyState();
        DxSetErrorBoxFunction(nullptr);
        DxSetSleepFunction(nullptr);
        DxGetTimer()->SetCounter(nullptr, 0);
        GfxSetSystemFactory({});
        gRec = nullptr;
    }

    // Dispatches whatever the window system queued (shows, exposes, focus) and a quit.
    static void Drain()
    {
        PlatMsg msg;
        // Loops until the queue is empty; a quit message is removed without being dispatched, so
        // it cannot end the drain early.
        while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
        {
            if (msg.message != WM_QUIT)
            {
                PlatDispatchMessage(&msg);
            }
        }
    }

    static TDxDeviceSettings Windowed(uint32_t width, uint32_t height)
    {
        return WindowedDeviceSettings(width, height);
    }

    // A windowed device of the given size, made as the engine makes it; the calls so far are
    // forgotten.
    void MakeDevice(uint32_t width = 800, uint32_t height = 600)
    {
        // An ASSERT failure returns from this helper only, so callers carry on unless they check
        // HasFatalFailure. Clearing calls leaves tests with only the callbacks from their own
        // steps.
        TDxDeviceSettings s = Windowed(width, height);
        ASSERT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_OK);
        ASSERT_NE(DxGetDevice(), nullptr);
        rec.calls.clear();
    }

    // Valid only while the fake world is installed; yields null when no device exists.
    GfxFakeDevice* Device() { return static_cast<GfxFakeDevice*>(DxGetDevice()); }

    using Calls = std::vector<std::string>;

    Recorder rec;
    // Holds a share of the fake world for the whole test, so its description can be read or
    // changed after Install.
    std::shared_ptr<GfxFakeWorld> world;
};

} // namespace TS50::dxtest
