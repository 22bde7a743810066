/*
 * Creates, resets and switches the graphics device between windowed and full-screen form, keeping
 * all shared state in TDxState, read and written through DxGet and DxSet. The entry points
 * (DxCreateDeviceFromSettings, DxCreateDevice, DxToggleFullScreen, DxCheckWindowSize,
 * DxCheckWindowMonitor) choose settings, mostly through DxFindValidDeviceSettings, and pass them
 * to DxChangeDevice. DxChangeDevice stores a heap copy as the current settings, pauses, switches
 * the window form, then builds the device with DxCreateD3DDevice or resets it with
 * DxResetD3DDevice, and finally fits, shows and size-limits the window. A new device gets the
 * created then the reset callback; a reset gets lost then reset. insideDeviceCallback is set
 * around each callback, and ignoreSizeChange is set while a change runs so the size and monitor
 * checks stay out.
 */
#include "core/platform/device/DxDevice.h"

#include "core/platform/device/DxMainLoop.h"
#include "core/platform/device/DxWindow.h"
#include "core/platform/device/TDxEnumeration.h"
#include "core/platform/device/TDxState.h"
#include "os/window/PlatDisplay.h"
#include "os/window/PlatServices.h"
#include "os/window/PlatWindow.h"

#include <algorithm>
#include <new>

namespace TS50
{

namespace
{

// Succeeds at once when a window exists; if creation was already tried and left no window it fails
// rather than trying again; otherwise it creates one.
GfxResult EnsureWindow()
{
    if (DxGet(&TDxState::windowCreated))
    {
        return GFX_OK;
    }
    if (DxGet(&TDxState::windowCreateCalled))
    {
        return GFX_E_FAIL;
    }
    return DxCreateWindow("Direct3D Window");
}

// Releases the device and the current settings after a failed change.
void AbandonChange(TDxDeviceSettings* oldSettings, GfxResult code, bool report)
{
    // The state already points at the new copy, so the previous record is freed here; the pause
    // and the size-change guard set by DxChangeDevice are lifted last so the loop and the size
    // checks resume.
    delete oldSettings;
    DxReleaseDevice(true);
    if (report)
    {
        DxReportError(code);
    }
    DxPause(false, false);
    DxSet(&TDxState::ignoreSizeChange, false);
}

// Calls the created or the reset callback with the inside-device-callback flag set.
GfxResult CallDeviceCallback(GfxResult (*callback)(GfxDevice*, const GfxSurfaceDesc*, void*),
                             void* context)
{
    // No registered callback counts as success.
    if (callback == nullptr)
    {
        return GFX_OK;
    }
    // The callback gets a pointer to a local copy, so it cannot change the stored description.
    GfxSurfaceDesc desc = DxGetBackBufferDesc();
    // While set, DxCreateDevice refuses to run, so a callback cannot start a nested device
    // creation.
    DxSet(&TDxState::insideDeviceCallback, true);
    GfxResult hr = callback(DxGetDevice(), &desc, context);
    DxSet(&TDxState::insideDeviceCallback, false);
    return hr;
}

void CallLostCallback()
{
    TDxDeviceLostCallback lost = DxGet(&TDxState::deviceLostFunc);
    if (lost != nullptr)
    {
        DxSet(&TDxState::insideDeviceCallback, true);
        lost(DxGet(&TDxState::deviceLostContext));
        DxSet(&TDxState::insideDeviceCallback, false);
    }
}

void RefreshBackBufferDesc(GfxDevice* device)
{
    GfxSurfaceDesc desc;
    // On failure the stored description becomes a zeroed one rather than keeping the previous
    // device's.
    if (GfxFailed(device->GetBackBufferDesc(desc)))
    {
        desc = GfxSurfaceDesc{};
    }
    DxSet(&TDxState::backBufferDesc, desc);
}

// The client size the window shows when it is not minimized.
PlatRect RestoredClientSize(PlatWindow window)
{
    PlatRect client;
    // A minimized window's client rectangle is not its usable size, so the size comes from its
    // normal placement.
    if (PlatIsMinimized(window))
    {
        PlatWindowPlacement placement;
        PlatGetWindowPlacement(window, &placement);
        client.right = placement.normal.Width();
        client.bottom = placement.normal.Height();
    }
    else
    {
        PlatGetClientRect(window, &client);
    }
    return client;
}

// Sizes the windowed device window to the back buffer; with clip it also moves it inside
// the work area of the adapter's display.
void FitWindowToBackBuffer(PlatWindow window, const TDxDeviceSettings& settings, bool clip,
                           int32_t monitor)
{
    PlatRect client = RestoredClientSize(window);
    int bbWidth = static_cast<int>(settings.pp.backBufferWidth);
    int bbHeight = static_cast<int>(settings.pp.backBufferHeight);
    // Example: client 800x600 with a 1024x768 back buffer gives resize true.
    bool resize = client.Width() != bbWidth || client.Height() != bbHeight;
    PlatRect work;
    // The work area is only looked up when clipping is asked for.
    bool haveWork = clip && PlatGetDisplayWorkArea(monitor, &work);
    PlatRect outer;
    PlatGetWindowRect(window, &outer);
    if (haveWork && !PlatIsMinimized(window))
    {
        bool inside = outer.left >= work.left && outer.top >= work.top &&
                      outer.right <= work.right && outer.bottom <= work.bottom;
        // A window not wholly inside the work area is resized and moved, unless it is maximized on
        // that same display.
        if (!inside && (PlatGetWindowDisplay(window) != monitor || !PlatIsMaximized(window)))
        {
            resize = true;
        }
    }
    if (!resize)
    {
        return;
    }
    if (PlatIsMinimized(window))
    {
        PlatShowWindow(window, SW_RESTORE);
    }
    // Checked after the minimized case, so a window that comes back maximized from minimized is
    // restored again before its client size is set.
    if (PlatIsMaximized(window))
    {
        PlatShowWindow(window, SW_RESTORE);
    }
    PlatSetClientSize(window, bbWidth, bbHeight);
    if (haveWork)
    {
        // Frame sizes from the window's current outer rectangle.
        PlatGetWindowRect(window, &outer);
        PlatRect clientNow;
        PlatGetClientRect(window, &clientNow);
        // Frame sizes after the resize; e.g. outer 1040x807 around a 1024x768 client gives 16x39.
        int frameW = outer.Width() - clientNow.Width();
        int frameH = outer.Height() - clientNow.Height();
        // The whole window is clamped to the work area, so a back buffer larger than the display
        // is not fully shown.
        int width = std::min(bbWidth + frameW, work.Width());
        int height = std::min(bbHeight + frameH, work.Height());
        if (outer.left < work.left || outer.top < work.top || outer.left + width > work.right ||
            outer.top + height > work.bottom)
        {
            // Centres the window; e.g. work area 0..1920 wide and width 1040 give x = 440.
            int x = work.left + (work.Width() - width) / 2;
            int y = work.top + (work.Height() - height) / 2;
            PlatPoint origin{0, 0};
            PlatClientToScreen(window, &origin);
            // The layer positions the client area; keep the frame's offset.
            PlatSetWindowPosition(window, x + (origin.x - outer.left), y + (origin.y - outer.top));
        }
    }
}

} // namespace

GfxResult DxCreateDeviceFromSettings(TDxDeviceSettings* settings, bool preserveInput,
                                     bool clipWindowToSingleAdapter)
{
    // Set before anything can fail, so EnsureWindow and later calls see a creation was asked for
    // even when this one fails.
    DxSet(&TDxState::deviceCreateCalled, true);
    GfxResult hr = EnsureWindow();
    if (GfxFailed(hr))
    {
        return hr;
    }
    // Null settings are checked only after the window exists.
    if (settings == nullptr)
    {
        return GFX_E_INVALIDARG;
    }
    if (!preserveInput)
    {
        // Every setting is matched closest to the given record, which is then overwritten with the
        // match.
        TDxMatchOptions options = TDxMatchOptions::All(kDxMatchClosest);
        TDxDeviceSettings found;
        hr = DxFindValidDeviceSettings(&found, settings, &options);
        if (GfxFailed(hr))
        {
            DxReportError(hr);
            return hr;
        }
        *settings = found;
    }
    // The caller's record is only overwritten with the device's settings when the change succeeds.
    hr = DxChangeDevice(settings, false, clipWindowToSingleAdapter);
    if (GfxFailed(hr))
    {
        return hr;
    }
    // The record carries what the device took (a zero windowed size becomes the client size).
    *settings = DxGetDeviceSettings();
    return GFX_OK;
}

GfxResult DxCreateDevice(bool windowed, int suggestedWidth, int suggestedHeight)
{
    if (DxGet(&TDxState::insideDeviceCallback))
    {
        return GFX_E_FAIL;
    }
    DxSet(&TDxState::deviceCreateCalled, true);
    GfxResult hr = EnsureWindow();
    if (GfxFailed(hr))
    {
        return hr;
    }
    TDxDeviceSettings wished;
    wished.pp.windowed = windowed;
    // Negative suggested sizes become 0.
    wished.pp.backBufferWidth = static_cast<uint32_t>(std::max(0, suggestedWidth));
    wished.pp.backBufferHeight = static_cast<uint32_t>(std::max(0, suggestedHeight));
    TDxMatchOptions options;
    options.windowed = kDxMatchPreserve;
    // Resolution is matched only when windowed or when both sizes are given; e.g. full screen with
    // 1280x0 ignores resolution.
    options.resolution = windowed || (suggestedWidth != 0 && suggestedHeight != 0) ? kDxMatchClosest
                                                                                   : kDxMatchIgnore;
    TDxDeviceSettings found;
    hr = DxFindValidDeviceSettings(&found, &wished, &options);
    if (GfxFailed(hr))
    {
        DxReportError(hr);
        return hr;
    }
    // Default creation always clips the window to the adapter's work area.
    return DxChangeDevice(&found, false, true);
}

GfxResult DxChangeDevice(const TDxDeviceSettings* newSettings, bool forceRecreate, bool clip)
{
    // The previous record is owned by this call from here: it is freed on success and on most
    // failures, or put back as current on the recreate fallback.
    TDxDeviceSettings* oldSettings = DxGet(&TDxState::settings);
    if (newSettings == nullptr)
    {
        return GFX_FALSE;
    }
    if (DxGetOrCreateD3D() == nullptr)
    {
        return kDxErrNoDirect3D;
    }
    // A heap copy, so the modify callback can edit it and the state can own it.
    TDxDeviceSettings* copy = new (std::nothrow) TDxDeviceSettings(*newSettings);
    if (copy == nullptr)
    {
        return GFX_E_OUTOFMEMORY;
    }

    TDxModifyDeviceSettingsCallback modify = DxGet(&TDxState::modifyDeviceSettingsFunc);
    if (modify != nullptr)
    {
        bool accepted = modify(copy, DxGet(&TDxState::modifyDeviceSettingsContext));
        if (!accepted)
        {
            // With no earlier device a refusal is reported as no compatible device; with one, the
            // old settings stay current, since the state is not yet touched.
            if (oldSettings == nullptr)
            {
                DxReportError(kDxErrNoCompatibleDevices);
            }
            delete copy;
            return GFX_E_ABORT;
        }
        // The modify callback may have released the graphics system, so the change stops.
        if (DxGetD3D() == nullptr)
        {
            delete copy;
            return GFX_FALSE;
        }
    }

    // From here the copy is the current settings, so DxGetDeviceSettings and the creation code
    // read it.
    DxSet(&TDxState::settings, copy);
    DxPause(true, true);
    DxSet(&TDxState::ignoreSizeChange, true);
    // A 0x0 back buffer means the device takes the window's size, so the window is not fitted
    // afterwards.
    bool keepWindowSize = copy->pp.backBufferWidth == 0 && copy->pp.backBufferHeight == 0;

    PlatWindow window = DxGet(&TDxState::fullScreenWindow);
    bool oldWindowed = oldSettings == nullptr || oldSettings->pp.windowed;
    bool newWindowed = copy->pp.windowed;
    GfxSystem* system = DxGetD3D();
    int32_t monitor = system->GetAdapterMonitor(copy->adapterOrdinal);
    // The size is free while the change runs; it is fixed to the back buffer at the end.
    PlatSetClientSizeLimits(window, 0, 0, 0, 0);

    // ---- window form ----
    if (newWindowed)
    {
        if (!oldWindowed)
        {
            PlatSetDesktopFullscreen(window, monitor, false);
        }
    }
    else
    {
        // Placement and topmost are saved only when leaving windowed form, so a full-screen to
        // full-screen change keeps the placement restored later.
        if (oldWindowed)
        {
            PlatWindowPlacement placement;
            PlatGetWindowPlacement(window, &placement);
            DxSet(&TDxState::windowedPlacement, placement);
            DxSet(&TDxState::windowedTopmost, PlatIsWindowTopmost(window));
        }
        // Hidden before going full screen; it is shown again near the end.
        PlatShowWindow(window, SW_HIDE);
        PlatSetDesktopFullscreen(window, monitor, true);
    }

    // ---- device ----
    GfxDevice* device = DxGetDevice();
    // A reset suffices when only presentation parameters change, e.g. a new back-buffer size; a
    // different adapter, device type or behaviour flags needs a new device.
    bool recreate = forceRecreate || oldSettings == nullptr || device == nullptr ||
                    oldSettings->adapterOrdinal != copy->adapterOrdinal ||
                    oldSettings->deviceType != copy->deviceType ||
                    oldSettings->behaviorFlags != copy->behaviorFlags;
    if (recreate)
    {
        DxReleaseDevice(false);
        GfxResult hr = DxCreateD3DDevice(copy);
        if (GfxFailed(hr))
        {
            AbandonChange(oldSettings, hr, true);
            return hr;
        }
    }
    else
    {
        GfxResult hr = DxResetD3DDevice();
        if (GfxFailed(hr))
        {
            // Failures of the engine's reset callback or missing media end the program instead of
            // retrying.
            if (hr == kDxErrResettingDeviceObjects || hr == kDxErrMediaNotFound)
            {
                delete oldSettings;
                DxReportError(hr);
                DxShutdown(0);
                return hr;
            }
            if (hr == GFX_ERR_DEVICELOST)
            {
                // A lost device is flagged and the change carries on with the window steps.
                DxSetDeviceLost(true);
            }
            else
            {
                // The device cannot be reset to these settings: make a new one.
                DxSet(&TDxState::settings, oldSettings);
                // Copied to the stack before the copy is freed; with the old record current again
                // the nested call frees it, and forceRecreate sends that call down the create
                // path, so this branch cannot repeat.
                TDxDeviceSettings wanted = *copy;
                delete copy;
                hr = DxChangeDevice(&wanted, true, clip);
                if (GfxFailed(hr))
                {
                    DxShutdown(0);
                    return kDxErrCreatingDevice;
                }
                DxPause(false, false);
                return GFX_OK;
            }
        }
    }

    // ---- after the device ----
    DxAllowShortcutKeys(newWindowed ? DxGet(&TDxState::allowShortcutKeysWhenWindowed)
                                    : DxGet(&TDxState::allowShortcutKeysWhenFullScreen));
    // DxCheckWindowMonitor compares the window's display with this value.
    DxSet(&TDxState::adapterMonitor, monitor);

    if (!oldWindowed && newWindowed)
    {
        // Puts back the placement and topmost state saved when the window went full screen.
        PlatSetWindowPlacement(window, DxGet(&TDxState::windowedPlacement));
        PlatSetWindowTopmost(window, DxGet(&TDxState::windowedTopmost));
    }

    if (newWindowed && !keepWindowSize)
    {
        TDxDeviceSettings current = DxGetDeviceSettings();
        FitWindowToBackBuffer(window, current, clip, monitor);
        PlatRect client;
        PlatGetClientRect(window, &client);
        if (client.Width() != static_cast<int>(current.pp.backBufferWidth) ||
            client.Height() != static_cast<int>(current.pp.backBufferHeight))
        {
            // The window could not take the size: the back buffer takes the window's.
            current.pp.backBufferWidth = 0;
            current.pp.backBufferHeight = 0;
            // The nested call sees this call's copy as its previous record and frees it; with 0x0
            // it skips fitting, so it cannot recurse through here again.
            GfxResult hr = DxChangeDevice(&current, false, clip);
            if (GfxFailed(hr))
            {
                AbandonChange(oldSettings, hr, false);
                return hr;
            }
        }
    }

    if (!PlatIsWindowVisible(window))
    {
        PlatShowWindow(window, SW_SHOW);
    }
    // The display is kept on only in full screen.
    PlatKeepDisplayOn(!newWindowed);

    // Stands in for answering the minimum and maximum tracking sizes: a windowed window
    // keeps exactly the back buffer's client size; full screen only a small minimum.
    TDxDeviceSettings final = DxGetDeviceSettings();
    if (final.pp.windowed)
    {
        int w = static_cast<int>(final.pp.backBufferWidth);
        int h = static_cast<int>(final.pp.backBufferHeight);
        PlatSetClientSizeLimits(window, w, h, w, h);
    }
    else
    {
        // Full screen only keeps a 200x200 minimum; zeros leave the maximum free, as at the start
        // of the change.
        PlatSetClientSizeLimits(window, 200, 200, 0, 0);
    }

    // The previous record is freed only once the change has fully succeeded; the size guard is
    // lifted before the loop resumes.
    delete oldSettings;
    DxSet(&TDxState::ignoreSizeChange, false);
    DxPause(false, false);
    DxSet(&TDxState::deviceCreated, true);
    return GFX_OK;
}

GfxResult DxCreateD3DDevice(TDxDeviceSettings* settings)
{
    GfxSystem* system = DxGetD3D();
    if (system == nullptr || settings == nullptr)
    {
        return kDxErrCreatingDevice;
    }
    std::unique_ptr<GfxDevice> created;
    GfxPresentParameters pp = settings->pp;
    // CreateDevice takes pp by reference, so what the device actually took is written back into
    // the current settings.
    GfxResult hr =
        system->CreateDevice(settings->adapterOrdinal, settings->deviceType,
                             DxGet(&TDxState::focusWindow), settings->behaviorFlags, pp, created);
    if (hr == GFX_ERR_DEVICELOST)
    {
        // A device lost during creation is flagged and reported as success, with no device stored.
        DxSetDeviceLost(true);
        return GFX_OK;
    }
    if (GfxFailed(hr) || created == nullptr)
    {
        return kDxErrCreatingDevice;
    }
    // Ownership passes to the state, under its lock, with the settings' parameters.
    GfxDevice* device = created.release();
    TDxState* s = DxGetState();
    s->Lock();
    s->device = device;
    if (s->settings != nullptr)
    {
        s->settings->pp = pp;
    }
    s->Unlock();

    int exitCode = DxGetExitCode();
    // A reference device sets exit code 10 only when it is still 0; a hardware device clears it
    // only when it is 10, so other codes stay.
    if (settings->deviceType == GfxDeviceType::Ref && exitCode == 0)
    {
        DxSet(&TDxState::exitCode, 10);
    }
    else if (settings->deviceType == GfxDeviceType::Hal && exitCode == 10)
    {
        DxSet(&TDxState::exitCode, 0);
    }

    RefreshBackBufferDesc(device);
    DxSetupCursor();
    GfxCaps caps;
    if (GfxFailed(device->GetDeviceCaps(caps)))
    {
        caps = GfxCaps{};
    }
    DxSet(&TDxState::caps, caps);

    hr = CallDeviceCallback(DxGet(&TDxState::deviceCreatedFunc),
                            DxGet(&TDxState::deviceCreatedContext));
    // A callback may tear the device down, so the device is checked again after each callback.
    if (DxGetDevice() == nullptr)
    {
        return GFX_E_FAIL;
    }
    if (GfxFailed(hr))
    {
        // Missing media passes through unchanged; any other callback failure becomes the objects
        // error.
        return hr == kDxErrMediaNotFound ? kDxErrMediaNotFound : kDxErrCreatingDeviceObjects;
    }
    // Recorded so a later reset calls the lost callback first.
    DxSet(&TDxState::deviceObjectsCreated, true);

    hr =
        CallDeviceCallback(DxGet(&TDxState::deviceResetFunc), DxGet(&TDxState::deviceResetContext));
    if (DxGetDevice() == nullptr)
    {
        return GFX_E_FAIL;
    }
    if (GfxFailed(hr))
    {
        return hr == kDxErrMediaNotFound ? kDxErrMediaNotFound : kDxErrResettingDeviceObjects;
    }
    DxSet(&TDxState::deviceObjectsReset, true);
    return GFX_OK;
}

GfxResult DxResetD3DDevice()
{
    GfxDevice* device = DxGetDevice();
    if (device == nullptr)
    {
        return GFX_E_FAIL;
    }
    if (DxGet(&TDxState::deviceObjectsReset))
    {
        // The lost callback runs only when the reset callback last succeeded, and the flag is
        // cleared so it is not called twice.
        CallLostCallback();
        DxSet(&TDxState::deviceObjectsReset, false);
    }
    GfxPresentParameters pp = DxGetPresentParameters();
    GfxResult hr = device->Reset(pp);
    if (hr == GFX_ERR_DEVICELOST)
    {
        // Returned unchanged so DxChangeDevice can flag the device as lost.
        return hr;
    }
    if (GfxFailed(hr))
    {
        return kDxErrResettingDevice;
    }
    TDxState* s = DxGetState();
    s->Lock();
    if (s->settings != nullptr)
    {
        s->settings->pp = pp;
    }
    s->Unlock();
    RefreshBackBufferDesc(device);
    DxSetupCursor();

    hr =
        CallDeviceCallback(DxGet(&TDxState::deviceResetFunc), DxGet(&TDxState::deviceResetContext));
    if (GfxSucceeded(hr))
    {
        DxSet(&TDxState::deviceObjectsReset, true);
        return GFX_OK;
    }
    // The lost callback undoes a partly done reset; deviceObjectsReset stays false.
    CallLostCallback();
    return hr == kDxErrMediaNotFound ? kDxErrMediaNotFound : kDxErrResettingDeviceObjects;
}

GfxResult DxToggleFullScreen()
{
    TDxDeviceSettings original = DxGetDeviceSettings();
    TDxDeviceSettings wished = original;
    wished.pp.windowed = !wished.pp.windowed;

    TDxMatchOptions options = TDxMatchOptions::All(kDxMatchClosest);
    // API, adapter and the flipped windowed flag are kept; formats and refresh rate are not
    // matched; the rest is matched closest.
    options.api = kDxMatchPreserve;
    options.adapterOrdinal = kDxMatchPreserve;
    options.windowed = kDxMatchPreserve;
    options.adapterFormat = kDxMatchIgnore;
    options.backBufferFormat = kDxMatchIgnore;
    options.refreshRate = kDxMatchIgnore;

    TDxDeviceSettings found;
    GfxResult hr = DxFindValidDeviceSettings(&found, &wished, &options);
    if (GfxFailed(hr))
    {
        return hr;
    }
    hr = DxChangeDevice(&found, false, true);
    // A refusal by the modify callback leaves things as they are; other failures go back to the
    // original settings, and if that fails too the program shuts down; the first error is
    // returned.
    if (GfxFailed(hr) && hr != GFX_E_ABORT)
    {
        if (GfxFailed(DxChangeDevice(&original, false, true)))
        {
            DxShutdown(0);
        }
    }
    return hr;
}

void DxCheckWindowSize()
{
    // ignoreSizeChange keeps resizes made during a change from starting a nested change.
    if (DxGet(&TDxState::ignoreSizeChange) || !DxGet(&TDxState::deviceCreated) || !DxIsWindowed())
    {
        return;
    }
    PlatRect client;
    DxGetClientRect(&client);
    TDxDeviceSettings settings = DxGetDeviceSettings();
    // right and bottom serve as width and height of the client rectangle.
    if (static_cast<uint32_t>(client.right) != settings.pp.backBufferWidth ||
        static_cast<uint32_t>(client.bottom) != settings.pp.backBufferHeight)
    {
        // 0x0 makes the device take the window's new client size.
        settings.pp.backBufferWidth = 0;
        settings.pp.backBufferHeight = 0;
        DxChangeDevice(&settings, false, false);
    }
}

void DxCheckWindowMonitor()
{
    if (!DxGet(&TDxState::autoChangeAdapter) || DxGet(&TDxState::ignoreSizeChange) ||
        !DxGet(&TDxState::deviceCreated) || !DxIsWindowed())
    {
        return;
    }
    int32_t monitor = PlatGetWindowDisplay(DxGetHwnd());
    // A negative display index is treated as display 0.
    if (monitor < 0)
    {
        monitor = 0;
    }
    if (monitor == DxGet(&TDxState::adapterMonitor))
    {
        return;
    }
    uint32_t adapter = 0;
    // When no adapter shows on that display nothing changes.
    if (GfxFailed(DxGetAdapterOrdinalFromMonitor(monitor, &adapter)))
    {
        return;
    }
    TDxDeviceSettings wished = DxGetDeviceSettings();
    wished.adapterOrdinal = adapter;
    TDxMatchOptions options = TDxMatchOptions::All(kDxMatchClosest);
    options.api = kDxMatchPreserve;
    options.adapterOrdinal = kDxMatchPreserve;
    TDxDeviceSettings found;
    GfxResult hr = DxFindValidDeviceSettings(&found, &wished, &options);
    if (GfxSucceeded(hr))
    {
        hr = DxChangeDevice(&found, false, false);
    }
    // hr is the match result when no change was tried, so only a refusal from the change itself
    // reaches GFX_E_ABORT.
    if (hr == GFX_E_ABORT)
    {
        // The engine refused the other adapter: do not ask again.
        DxSet(&TDxState::autoChangeAdapter, false);
    }
    else if (GfxFailed(hr))
    {
        DxShutdown(0);
        DxPause(false, false);
    }
}

GfxResult DxGetAdapterOrdinalFromMonitor(int32_t monitor, uint32_t* adapterOrdinal)
{
    // Fails when the current settings carry a nonzero apiTag.
    if (adapterOrdinal == nullptr || DxGetDeviceSettings().apiTag != 0)
    {
        return GFX_E_FAIL;
    }
    GfxSystem* system = DxGetOrCreateD3D();
    TDxEnumeration* enumeration = DxGetEnumeration();
    if (system == nullptr || enumeration == nullptr)
    {
        return GFX_E_FAIL;
    }
    // The first enumerated adapter on that display wins.
    for (const auto& adapter : enumeration->Adapters())
    {
        if (system->GetAdapterMonitor(adapter->adapterOrdinal) == monitor)
        {
            *adapterOrdinal = adapter->adapterOrdinal;
            return GFX_OK;
        }
    }
    return GFX_E_FAIL;
}

void DxGetDesktopResolution(uint32_t adapterOrdinal, uint32_t* width, uint32_t* height)
{
    GfxDisplayMode mode;
    GfxSystem* system = DxGetOrCreateD3D();
    if (system == nullptr || GfxFailed(system->GetAdapterDisplayMode(adapterOrdinal, mode)))
    {
        // On failure both outputs become the zeroed mode's size; null outputs are skipped.
        mode = GfxDisplayMode{};
    }
    if (width != nullptr)
    {
        *width = mode.width;
    }
    if (height != nullptr)
    {
        *height = mode.height;
    }
}

} // namespace TS50
