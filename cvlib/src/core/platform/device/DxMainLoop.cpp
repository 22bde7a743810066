/*
 * Drives the game: a message loop that starts the device if needed and then runs render passes
 * between window messages. Each pass recovers a lost device, copies the frame clock into the
 * shared state, then calls frame move, frame render and present, and counts the frame. Every flag,
 * callback and clock value lives in the locked TDxState, read and written through DxGet/DxSet.
 * Pausing is counted there too, and the timer is stopped or started from the count. The sleep used
 * while idle can be swapped, which lets tests run passes without waiting.
 */
#include "core/platform/device/DxMainLoop.h"

#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxEnumeration.h"
#include "core/platform/device/TDxState.h"
#include "core/platform/device/TDxTimer.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatServices.h"

#include <algorithm>
#include <atomic>

namespace TS50
{

namespace
{

// Atomic so that a store from DxSetSleepFunction and a load in a render pass on another thread do
// not race. Null means the platform sleep.
std::atomic<TDxSleepFunc> gSleep{nullptr};

// Waits through the test hook when one is set, else through PlatSleep.
void Sleep(uint32_t milliseconds)
{
    TDxSleepFunc sleep = gSleep.load();
    if (sleep != nullptr)
    {
        sleep(milliseconds);
    }
    else
    {
        PlatSleep(milliseconds);
    }
}

// A failed start of the loop: 0 and 10 (reference device) become 1.
void MarkStartFailure()
{
    // Only the default code and the reference-device code are overwritten. Any other non-zero exit
    // code set earlier survives, so a more specific reason is not lost.
    int code = DxGetExitCode();
    if (code == 0 || code == 10)
    {
        DxSet(&TDxState::exitCode, 1);
    }
}

// The windowed device cannot follow a changed desktop format: find settings on the new
// format, else try the other mode, else give up.
void FollowDesktopFormat(const TDxDeviceSettings& current)
{
    // Starts from the current settings so that everything not named in the options is matched as
    // closely as possible to what runs now.
    TDxDeviceSettings wished = current;
    GfxDisplayMode desktop;
    // With no graphics system the mode stays default-constructed, and its format is what the
    // search is asked for.
    GfxSystem* system = DxGetD3D();
    if (system != nullptr)
    {
        system->GetAdapterDisplayMode(current.adapterOrdinal, desktop);
    }
    wished.adapterFormat = desktop.format;
    // Everything is matched closely, then the API, adapter, device type, windowed flag and the new
    // desktop format are pinned. The search may only change what depends on the format, such as
    // the back-buffer settings.
    TDxMatchOptions options = TDxMatchOptions::All(kDxMatchClosest);
    options.api = kDxMatchPreserve;
    options.adapterOrdinal = kDxMatchPreserve;
    options.deviceType = kDxMatchPreserve;
    options.windowed = kDxMatchPreserve;
    options.adapterFormat = kDxMatchPreserve;
    TDxDeviceSettings found;
    if (GfxFailed(DxFindValidDeviceSettings(&found, &wished, &options)))
    {
        DxReportError(kDxErrNoCompatibleDevices);
        DxShutdown(0);
        return;
    }
    // && short-circuits: the mode toggle is tried only when changing to the found settings fails,
    // and the game shuts down only when both fail.
    if (GfxFailed(DxChangeDevice(&found, false, false)) && GfxFailed(DxToggleFullScreen()))
    {
        DxShutdown(0);
    }
}

// Brings a lost device back; false ends the pass without a frame.
bool RecoverLostDevice(GfxDevice* device)
{
    // GFX_ERR_DEVICELOST means the device cannot be reset yet. deviceLost stays true, so the next
    // pass asks again.
    GfxResult hr = device->TestCooperativeLevel();
    if (hr == GFX_ERR_DEVICELOST)
    {
        return false;
    }
    // Any other failure means a reset is possible; success falls straight through and clears the
    // lost flag.
    if (GfxFailed(hr))
    {
        // The device can be reset now. A windowed device must match the desktop's format.
        TDxDeviceSettings current = DxGetDeviceSettings();
        if (current.pp.windowed)
        {
            GfxDisplayMode desktop;
            GfxSystem* system = DxGetD3D();
            if (system != nullptr &&
                GfxSucceeded(system->GetAdapterDisplayMode(current.adapterOrdinal, desktop)) &&
                desktop.format != current.adapterFormat)
            {
                // The pass ends here even though the device may have been changed; the next pass
                // starts from the new state.
                FollowDesktopFormat(current);
                return false;
            }
        }
        hr = DxResetD3DDevice();
        if (GfxFailed(hr))
        {
            if (hr == GFX_ERR_DEVICELOST)
            {
                return false;
            }
            // These two failures are reported and end the game rather than leading to a new
            // device.
            if (hr == kDxErrResettingDeviceObjects || hr == kDxErrMediaNotFound)
            {
                DxReportError(hr);
                DxShutdown(0);
                return false;
            }
            // Any other failure: the device cannot be reset, so it is made again.
            TDxDeviceSettings settings = DxGetDeviceSettings();
            // The second argument asks for the device to be made again; if that fails as well, the
            // game shuts down.
            if (GfxFailed(DxChangeDevice(&settings, true, false)))
            {
                DxShutdown(0);
                return false;
            }
        }
    }
    // Reached on every path that left the device usable: direct success, a successful reset or a
    // new device.
    DxSet(&TDxState::deviceLost, false);
    return true;
}

} // namespace

void DxSetSleepFunction(TDxSleepFunc sleep)
{
    gSleep.store(sleep);
}

// Each call moves both counters by one: true adds, false takes away, and a counter never drops
// below 0. For example, two DxPause(true, true) calls give counts 2 and 2; one DxPause(false,
// false) leaves 1 and 1, still paused; a second gives 0 and 0, resumed; a third leaves 0. The
// flags are derived from the counts inside the lock. The timer is driven from the copied count
// after unlocking, so the lock is not held during timer calls.
void DxPause(bool pauseTime, bool pauseRendering)
{
    TDxState* s = DxGetState();
    s->Lock();
    s->pauseTimeCount = std::max(0, s->pauseTimeCount + (pauseTime ? 1 : -1));
    s->pauseRenderingCount = std::max(0, s->pauseRenderingCount + (pauseRendering ? 1 : -1));
    int32_t timeCount = s->pauseTimeCount;
    s->timePaused = s->pauseTimeCount > 0;
    s->renderingPaused = s->pauseRenderingCount > 0;
    s->Unlock();
    if (timeCount > 0)
    {
        DxGetTimer()->Stop();
    }
    else
    {
        DxGetTimer()->Start();
    }
}

void DxRenderPass()
{
    TDxState* s = DxGetState();
    s->Lock();
    // A non-zero apiTag marks settings the graphics system does not own, and the pass does nothing
    // for them. No settings at all still counts as its own.
    bool ownSettings = s->settings == nullptr || s->settings->apiTag == 0;
    s->Unlock();
    if (!ownSettings)
    {
        return;
    }

    bool lost = DxGet(&TDxState::deviceLost);
    bool renderingPaused = DxGet(&TDxState::renderingPaused);
    // The wait only slows the pass down. Frame move and the rest still run afterwards unless a
    // check below ends the pass.
    if (lost || renderingPaused || !DxGet(&TDxState::active))
    {
        Sleep(50);
    }

    GfxDevice* device = DxGetDevice();
    if (device == nullptr)
    {
        // With no device, a lost state that still has settings asks DxChangeDevice to build one
        // from them. Otherwise the pass just ends.
        if (lost && DxGet(&TDxState::settings) != nullptr)
        {
            TDxDeviceSettings settings = DxGetDeviceSettings();
            DxChangeDevice(&settings, false, true);
        }
        return;
    }
    // While rendering is paused, a lost device is left alone, and frame move still runs because
    // rendering is skipped below anyway.
    if (lost && !renderingPaused)
    {
        if (!RecoverLostDevice(device))
        {
            return;
        }
    }

    double time = 0.0;
    double absoluteTime = 0.0;
    float elapsed = 0.0f;
    DxGetTimer()->GetTimeValues(&time, &absoluteTime, &elapsed);
    // Stored before the callbacks so that WM_PAINT in the window procedure can redraw with the
    // same time and elapsed values while rendering is paused.
    DxSet(&TDxState::time, time);
    DxSet(&TDxState::absoluteTime, absoluteTime);
    DxSet(&TDxState::elapsedTime, elapsed);

    TDxFrameMoveCallback move = DxGet(&TDxState::frameMoveFunc);
    if (move != nullptr)
    {
        move(time, elapsed, DxGet(&TDxState::frameMoveContext));
        // The device is read again after the callback, and the pass ends with no frame counted if
        // it has become null.
        if (DxGetDevice() == nullptr)
        {
            return;
        }
    }

    // renderingPaused is read again rather than reusing the copy from the top, so a pause that
    // began during frame move skips this frame's drawing.
    if (!DxGet(&TDxState::renderingPaused) && !DxGet(&TDxState::dialogBoxMode))
    {
        TDxFrameRenderCallback render = DxGet(&TDxState::frameRenderFunc);
        if (render != nullptr)
        {
            render(DxGetDevice(), time, elapsed, DxGet(&TDxState::frameRenderContext));
        }
        device = DxGetDevice();
        if (device == nullptr)
        {
            return;
        }
        GfxResult hr = device->Present();
        // Either result marks the device lost, and the next pass goes through RecoverLostDevice.
        if (hr == GFX_ERR_DEVICELOST || hr == GFX_ERR_DRIVERINTERNALERROR)
        {
            DxSetDeviceLost(true);
        }
    }

    // Counted also when only frame move ran; every early return above leaves the count unchanged.
    s->Lock();
    ++s->frameNumber;
    s->Unlock();
}

GfxResult DxMainLoop()
{
    // Refuses to run from inside a device callback or inside itself. insideMainLoop was not set on
    // this path, so it is not cleared.
    if (DxGet(&TDxState::insideDeviceCallback) || DxGet(&TDxState::insideMainLoop))
    {
        MarkStartFailure();
        return GFX_E_FAIL;
    }
    DxSet(&TDxState::insideMainLoop, true);

    if (!DxGet(&TDxState::deviceCreated))
    {
        // A create that was already attempted and did not leave a device is not retried here.
        if (DxGet(&TDxState::deviceCreateCalled))
        {
            MarkStartFailure();
            DxSet(&TDxState::insideMainLoop, false);
            return GFX_E_FAIL;
        }
        GfxResult hr = DxCreateDevice(true, 0, 0);
        if (GfxFailed(hr))
        {
            MarkStartFailure();
            DxSet(&TDxState::insideMainLoop, false);
            return hr;
        }
    }
    // All three must hold before the loop starts; each failure path clears insideMainLoop again.
    if (!DxGet(&TDxState::inited) || !DxGet(&TDxState::windowCreated) ||
        !DxGet(&TDxState::deviceCreated))
    {
        MarkStartFailure();
        DxSet(&TDxState::insideMainLoop, false);
        return GFX_E_FAIL;
    }

    PlatMsg msg;
    msg.message = WM_NULL;
    PlatPeekMessage(&msg, nullptr, PM_NOREMOVE);
    // Reset after the non-removing peek so that a WM_QUIT already waiting does not skip the loop.
    // It is removed and seen inside instead.
    msg.message = WM_NULL;
    while (msg.message != WM_QUIT)
    {
        int timerMessages = 0;
        for (;;)
        {
            // Checked before the hook and the next peek, so after two WM_TIMER messages in a row
            // the render pass runs straight away. For example, with three timer messages queued,
            // the first two are dispatched and then a frame runs before the third is taken. A
            // steady stream of timer messages cannot hold off frames this way.
            if (timerMessages >= 2)
            {
                DxRenderPass();
                break;
            }
            TDxPerPassHook hook = DxGet(&TDxState::perPassHook);
            if (hook != nullptr)
            {
                hook(DxGet(&TDxState::perPassContext));
            }
            if (!PlatPeekMessage(&msg, nullptr, PM_REMOVE))
            {
                msg.message = WM_NULL;
                DxRenderPass();
                break;
            }
            if (msg.message == WM_QUIT)
            {
                // Leaves without dispatching or rendering; the outer condition then ends the loop.
                break;
            }
            // Alt+Enter goes to the top-level window even when a child has the focus. The
            // window layer has top-level windows only, so the window stays as it is.
            PlatDispatchMessage(&msg);
            if (msg.message != WM_TIMER)
            {
                // Any other dispatched message ends this inner run without a frame. The outer loop
                // starts a fresh run with the timer count back at 0.
                break;
            }
            ++timerMessages;
        }
    }
    DxSet(&TDxState::insideMainLoop, false);
    return GFX_OK;
}

} // namespace TS50
