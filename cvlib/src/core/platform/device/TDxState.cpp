/*
 * Holds the device layer's single state record in a process-wide pointer and implements the
 * operations that read and write it. Nearly every operation goes through DxGet or DxSet, which
 * reach the record through DxGetState and touch one field under the record's lock. A series of
 * calls is therefore not atomic as a whole. Shutdown runs in a fixed order: close message, exit
 * code, device release (lost callback, then destroyed callback, then the device), then the
 * graphics system. Error reports turn a layer code into an exit code and an optional error box,
 * and mark that an error set the code.
 */
#include "core/platform/device/TDxState.h"

#include "core/platform/Settings.h"
#include "core/platform/device/DxWindow.h"
#include "core/platform/device/TDxEnumeration.h"
#include "core/platform/device/TDxTimer.h"
#include "os/window/PlatMessage.h"

#include "os/window/PlatServices.h"
#include <atomic>

namespace TS50
{

namespace
{

// Guards only the creation and destruction of the record, not its fields; the fields use the
// record's own lock.
std::mutex gStateCreateMutex;
std::unique_ptr<TDxState> gState;
// Atomic so the box function can be swapped and read without the record's lock; null means the
// desktop's own box.
std::atomic<TDxErrorBoxFunc> gErrorBox{nullptr};

// Caption of error boxes when no window title was set.
constexpr const char* kDefaultCaption = "Game";

} // namespace

TDxState::~TDxState()
{
    // No lost or destroyed callback here: see the header.
    delete device;
    delete settings;
    delete system;
}

TDxState* DxGetState()
{
    // An existing record is returned without entering the creation mutex; the mutex is only taken
    // while the record may still be missing.
    TDxState* s = gState.get();
    if (s != nullptr)
    {
        return s;
    }
    std::lock_guard<std::mutex> guard(gStateCreateMutex);
    // Checked again under the mutex so two first callers create only one record.
    if (gState == nullptr)
    {
        gState = std::make_unique<TDxState>();
    }
    return gState.get();
}

void DxDestroyState()
{
    std::lock_guard<std::mutex> guard(gStateCreateMutex);
    // The next DxGetState creates a fresh record with every field at its default.
    gState.reset();
}

GfxResult DxInit(bool /*parseCommandLine*/, bool showMsgBoxOnError,
                 const char* /*extraCommandLine*/, bool threadSafe)
{
    // Switched first so every following DxSet already runs in the chosen mode; with threadSafe
    // false, Lock and Unlock do nothing.
    DxGetState()->SetLockEnabled(threadSafe);
    DxSet(&TDxState::initCalled, true);
    // The accessibility-key settings have no counterpart here: nothing to save.
    DxSet(&TDxState::showMsgBoxOnError, showMsgBoxOnError);
    // The layer has no command-line switches of its own. DPI awareness is the window
    // layer's default.
    DxGetTimer()->Reset();
    DxSet(&TDxState::inited, true);
    // Always succeeds; the command-line parameters are ignored.
    return GFX_OK;
}

void DxSetHotkeyHandling(bool altEnterToToggleFullScreen, bool escapeToQuit,
                         bool pauseToToggleTimePause)
{
    DxSet(&TDxState::handleAltEnter, altEnterToToggleFullScreen);
    DxSet(&TDxState::handleEscape, escapeToQuit);
    DxSet(&TDxState::handlePause, pauseToToggleTimePause);
}

// Each setter stores the function and its context in two separate locked writes, not as one pair.
#define DX_CALLBACK_SETTER(Name, Type, func, ctx)                                                  \
    void Name(Type callback, void* context)                                                        \
    {                                                                                              \
        DxSet(&TDxState::func, callback);                                                          \
        DxSet(&TDxState::ctx, context);                                                            \
    }

DX_CALLBACK_SETTER(DxSetDeviceAcceptableCallback, TDxIsDeviceAcceptableCallback,
                   isDeviceAcceptableFunc, isDeviceAcceptableContext)
DX_CALLBACK_SETTER(DxSetModifyDeviceSettingsCallback, TDxModifyDeviceSettingsCallback,
                   modifyDeviceSettingsFunc, modifyDeviceSettingsContext)
DX_CALLBACK_SETTER(DxSetDeviceCreatedCallback, TDxDeviceCreatedCallback, deviceCreatedFunc,
                   deviceCreatedContext)
DX_CALLBACK_SETTER(DxSetDeviceResetCallback, TDxDeviceResetCallback, deviceResetFunc,
                   deviceResetContext)
DX_CALLBACK_SETTER(DxSetDeviceLostCallback, TDxDeviceLostCallback, deviceLostFunc,
                   deviceLostContext)
DX_CALLBACK_SETTER(DxSetDeviceDestroyedCallback, TDxDeviceDestroyedCallback, deviceDestroyedFunc,
                   deviceDestroyedContext)
DX_CALLBACK_SETTER(DxSetFrameMoveCallback, TDxFrameMoveCallback, frameMoveFunc, frameMoveContext)
DX_CALLBACK_SETTER(DxSetFrameRenderCallback, TDxFrameRenderCallback, frameRenderFunc,
                   frameRenderContext)
DX_CALLBACK_SETTER(DxSetMessageCallback, TDxMessageCallback, messageFunc, messageContext)
DX_CALLBACK_SETTER(DxSetPerPassHook, TDxPerPassHook, perPassHook, perPassContext)

#undef DX_CALLBACK_SETTER

void DxSetDeviceLostNotification(TDxDeviceLostNotification notification)
{
    DxSet(&TDxState::deviceLostNotification, notification);
}

GfxDevice* DxGetDevice()
{
    return DxGet(&TDxState::device);
}

GfxSystem* DxGetD3D()
{
    return DxGet(&TDxState::system);
}

GfxSystem* DxGetOrCreateD3D()
{
    GfxSystem* system = DxGet(&TDxState::system);
    // Null also after a failed attempt, so each call retries creation until one succeeds.
    if (system == nullptr)
    {
        // Made outside the lock; only the main thread makes it.
        system = GfxCreateSystem().release();
        DxSet(&TDxState::system, system);
    }
    return system;
}

bool DxIsWindowed()
{
    TDxState* s = DxGetState();
    s->Lock();
    // No settings yet counts as windowed, so before the first device change DxGetHwnd returns the
    // windowed window.
    bool windowed = s->settings == nullptr || s->settings->pp.windowed;
    s->Unlock();
    return windowed;
}

PlatWindow DxGetHwnd()
{
    return DxIsWindowed() ? DxGet(&TDxState::windowedWindow) : DxGet(&TDxState::fullScreenWindow);
}

PlatWindow DxGetWindowedHwnd()
{
    return DxGet(&TDxState::windowedWindow);
}

PlatRect* DxGetClientRect(PlatRect* rect)
{
    if (rect == nullptr)
    {
        return nullptr;
    }
    *rect = PlatRect{};
    // The rectangle is zeroed first, so if the query leaves it unchanged callers read a width and
    // height of 0.
    PlatGetClientRect(DxGetHwnd(), rect);
    return rect;
}

int DxGetWindowWidth()
{
    PlatRect rect;
    DxGetClientRect(&rect);
    // For example, left 10 and right 810 give a width of 800.
    return rect.right - rect.left;
}

int DxGetWindowHeight()
{
    PlatRect rect;
    DxGetClientRect(&rect);
    return rect.bottom - rect.top;
}

TDxDeviceSettings DxGetDeviceSettings()
{
    TDxState* s = DxGetState();
    s->Lock();
    // Copied under the lock so the caller keeps a snapshot that a later device change cannot
    // alter; default-constructed when no settings exist.
    TDxDeviceSettings copy = s->settings != nullptr ? *s->settings : TDxDeviceSettings{};
    s->Unlock();
    return copy;
}

GfxPresentParameters DxGetPresentParameters()
{
    return DxGetDeviceSettings().pp;
}

const GfxCaps* DxGetDeviceCaps()
{
    // A pointer into the record, handed out without the lock; DxReleaseDevice resets these caps to
    // zeros, so the values behind it follow the device.
    return &DxGetState()->caps;
}

GfxSurfaceDesc DxGetBackBufferDesc()
{
    return DxGet(&TDxState::backBufferDesc);
}

void DxSetDialogBoxMode(bool on)
{
    DxSet(&TDxState::dialogBoxMode, on);
}

bool DxGetDialogBoxMode()
{
    return DxGet(&TDxState::dialogBoxMode);
}

int DxGetExitCode()
{
    return DxGet(&TDxState::exitCode);
}

void DxSetDeviceLost(bool lost)
{
    DxSet(&TDxState::deviceLost, lost);
    // Only setting the flag notifies; clearing it is silent. The hook is read under the lock but
    // called outside it.
    if (lost)
    {
        TDxDeviceLostNotification notify = DxGet(&TDxState::deviceLostNotification);
        if (notify != nullptr)
        {
            notify();
        }
    }
}

void DxReleaseDevice(bool freeSettings)
{
    GfxDevice* device = DxGet(&TDxState::device);
    if (device == nullptr)
    {
        return;
    }
    DxSet(&TDxState::insideDeviceCallback, true);
    // Lost runs before destroyed, each only if its stage was reached: objects created but never
    // reset get only the destroyed callback.
    if (DxGet(&TDxState::deviceObjectsReset))
    {
        TDxDeviceLostCallback lost = DxGet(&TDxState::deviceLostFunc);
        if (lost != nullptr)
        {
            lost(DxGet(&TDxState::deviceLostContext));
        }
        DxSet(&TDxState::deviceObjectsReset, false);
    }
    if (DxGet(&TDxState::deviceObjectsCreated))
    {
        TDxDeviceDestroyedCallback destroyed = DxGet(&TDxState::deviceDestroyedFunc);
        if (destroyed != nullptr)
        {
            destroyed(DxGet(&TDxState::deviceDestroyedContext));
        }
        DxSet(&TDxState::deviceObjectsCreated, false);
    }
    DxSet(&TDxState::insideDeviceCallback, false);

    // A callback may have shut the layer down and released the device already.
    device = DxGet(&TDxState::device);
    // Re-read after the callbacks and cleared before the delete, so other readers see null rather
    // than a freed device.
    DxSet(&TDxState::device, static_cast<GfxDevice*>(nullptr));
    delete device;
    if (freeSettings)
    {
        TDxDeviceSettings* settings = DxGet(&TDxState::settings);
        DxSet(&TDxState::settings, static_cast<TDxDeviceSettings*>(nullptr));
        delete settings;
    }
    // Back-buffer description and caps return to defaults so the getters report no device.
    DxSet(&TDxState::backBufferDesc, GfxSurfaceDesc{});
    DxSet(&TDxState::caps, GfxCaps{});
    DxSet(&TDxState::deviceCreated, false);
}

void DxShutdown(int exitCode)
{
    SetSetting("shutdown", "1");
    PlatWindow window = DxGetHwnd();
    if (window != nullptr)
    {
        PlatSendMessage(window, WM_CLOSE, 0, 0);
    }
    // After DxReportError stored 3, DxShutdown(0) keeps 3; DxShutdown(5) stores 5 either way; with
    // no error reported, DxShutdown(0) stores 0.
    if (exitCode != 0 || !DxGet(&TDxState::errorReported))
    {
        DxSet(&TDxState::exitCode, exitCode);
    }
    // The device is released before the graphics system that made it is deleted.
    DxReleaseDevice(true);
    DxAllowShortcutKeys(true);
    GfxSystem* system = DxGet(&TDxState::system);
    DxSet(&TDxState::system, static_cast<GfxSystem*>(nullptr));
    delete system;
}

void DxSetErrorBoxFunction(TDxErrorBoxFunc show)
{
    gErrorBox.store(show);
}

void DxReportError(GfxResult code)
{
    const char* message = nullptr;
    // A code outside the switch keeps exit code 1 and shows no box, but still marks an error as
    // reported.
    int exitCode = 1;
    switch (static_cast<uint32_t>(code))
    {
    case 0x80040902:
        // There is no remote-session case here: the display is local or virtual.
        message = "Could not find any compatible Direct3D devices.";
        exitCode = 3;
        break;
    case 0x80040903:
        message = "Could not find required media.";
        exitCode = 4;
        break;
    case 0x80040905:
        message = "Failed creating the Direct3D device.";
        exitCode = 6;
        break;
    case 0x80040907:
        message = "An error occurred in the device create callback function.";
        exitCode = 8;
        break;
    case 0x80040908:
        message = "An error occurred in the device reset callback function.";
        exitCode = 9;
        break;
    default:
        break;
    }
    DxSet(&TDxState::exitCode, exitCode);
    DxSet(&TDxState::errorReported, true);
    if (message != nullptr && DxGet(&TDxState::showMsgBoxOnError))
    {
        TDxState* s = DxGetState();
        s->Lock();
        // The title is copied under the lock; the box itself is shown with the lock released.
        std::string caption = s->windowTitle.empty() ? kDefaultCaption : s->windowTitle;
        s->Unlock();
        TDxErrorBoxFunc show = gErrorBox.load();
        if (show != nullptr)
        {
            show(DxGetHwnd(), caption, message);
        }
        else
        {
            PlatErrorBox(DxGetHwnd(), caption, message);
        }
    }
}

} // namespace TS50
