// The device layer's single state record and the operations that read and write it.
//
// The layer owns the graphics system and device, the game window, the message loop and the
// frame clock, and hands control to the engine through nine callbacks. Every field of the
// record is read or written under one lock, one field at a time; the lock is never held
// while a callback or an OS-layer call runs, so the getters may be called from any thread.
#pragma once

#include "core/platform/device/TDxDeviceSettings.h"
#include "os/gfx/GfxSystem.h"
#include "os/window/PlatWindow.h"

#include <memory>
#include <mutex>
#include <string>

namespace TS50
{

class TDxEnumeration;

class TDxState
{
public:
    TDxState() = default;
    // Frees what the record owns without calling back into the engine: at process exit the
    // objects behind the callbacks may already be gone (the renderer's destructor has shut
    // the layer down before).
    ~TDxState();
    TDxState(const TDxState&) = delete;
    TDxState& operator=(const TDxState&) = delete;

    // ---- graphics system and device (owned) ----
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
    TDxDeviceSettings* settings = nullptr; // null until the first device change
    GfxSurfaceDesc backBufferDesc;
    GfxCaps caps;

    // ---- windows ----
    PlatWindow focusWindow = nullptr;
    PlatWindow fullScreenWindow = nullptr;
    PlatWindow windowedWindow = nullptr;
    int32_t adapterMonitor = -1;           // display index of the current adapter
    PlatWindowPlacement windowedPlacement; // saved when leaving windowed mode
    bool windowedTopmost = false;

    // ---- window state ----
    bool minimized = false;
    bool maximized = false;
    bool minimizedWhileFullScreen = false;
    bool ignoreSizeChange = false;
    bool inSizeMove = false;

    // ---- clock values of the last render pass ----
    double time = 0.0;
    double absoluteTime = 0.0;
    float elapsedTime = 0.0f;
    int32_t frameNumber = 0;

    // ---- shortcut keys ----
    bool allowShortcutKeysWhenFullScreen = false;
    bool allowShortcutKeysWhenWindowed = true;
    bool shortcutKeysAllowed = true;
    bool keyboardGrabbed = false; // stands in for the keyboard hook

    // ---- switches ----
    bool callDefWindowProc = true;
    bool handleAltEnter = true;
    bool handleEscape = true;
    bool handlePause = true;
    bool showMsgBoxOnError = true;
    bool clipCursorWhenFullScreen = false;
    bool showCursorWhenFullScreen = false;
    bool autoChangeAdapter = true; // follow the window to another monitor

    int32_t exitCode = 0;
    bool errorReported = false; // an error report set the exit code

    // ---- progress ----
    bool initCalled = false;
    bool inited = false;
    bool windowCreateCalled = false;
    bool windowCreated = false;
    bool deviceCreateCalled = false;
    bool deviceCreated = false;
    bool deviceObjectsCreated = false;
    bool deviceObjectsReset = false;
    bool insideDeviceCallback = false;
    bool insideMainLoop = false;

    // ---- activity ----
    bool active = true;
    bool timePaused = false;
    bool renderingPaused = false;
    int32_t pauseTimeCount = 0;
    int32_t pauseRenderingCount = 0;
    bool deviceLost = false;
    bool dialogBoxMode = false;

    // ---- callbacks ----
    TDxIsDeviceAcceptableCallback isDeviceAcceptableFunc = nullptr;
    void* isDeviceAcceptableContext = nullptr;
    TDxModifyDeviceSettingsCallback modifyDeviceSettingsFunc = nullptr;
    void* modifyDeviceSettingsContext = nullptr;
    TDxDeviceCreatedCallback deviceCreatedFunc = nullptr;
    void* deviceCreatedContext = nullptr;
    TDxDeviceResetCallback deviceResetFunc = nullptr;
    void* deviceResetContext = nullptr;
    TDxDeviceLostCallback deviceLostFunc = nullptr;
    void* deviceLostContext = nullptr;
    TDxDeviceDestroyedCallback deviceDestroyedFunc = nullptr;
    void* deviceDestroyedContext = nullptr;
    TDxFrameMoveCallback frameMoveFunc = nullptr;
    void* frameMoveContext = nullptr;
    TDxFrameRenderCallback frameRenderFunc = nullptr;
    void* frameRenderContext = nullptr;
    TDxMessageCallback messageFunc = nullptr;
    void* messageContext = nullptr;
    TDxPerPassHook perPassHook = nullptr;
    void* perPassContext = nullptr;
    TDxDeviceLostNotification deviceLostNotification = nullptr;

    // UTF-8, at most 255 UTF-16 units.
    std::string windowTitle;

    // Built by the first settings search; main thread only.
    std::unique_ptr<TDxEnumeration> enumeration;

    // ---- the lock ----
    void Lock()
    {
        if (lockEnabled)
        {
            mutex.lock();
        }
    }
    void Unlock()
    {
        if (lockEnabled)
        {
            mutex.unlock();
        }
    }
    void SetLockEnabled(bool on)
    {
        std::lock_guard<std::mutex> guard(mutex);
        lockEnabled = on;
    }

private:
    bool lockEnabled = true;
    std::mutex mutex;
};

// The record, created on first use, destroyed at process exit.
TDxState* DxGetState();
// Frees the record now, without calling back (tests start each case from a fresh record).
void DxDestroyState();

// One field under the lock.
template <class T> T DxGet(T TDxState::*field)
{
    TDxState* s = DxGetState();
    s->Lock();
    T value = s->*field;
    s->Unlock();
    return value;
}
template <class T, class U> void DxSet(T TDxState::*field, U value)
{
    TDxState* s = DxGetState();
    s->Lock();
    s->*field = static_cast<T>(value);
    s->Unlock();
}

// ---- start-up, switches and callbacks ----
GfxResult DxInit(bool parseCommandLine = true, bool showMsgBoxOnError = true,
                 const char* extraCommandLine = nullptr, bool threadSafe = true);
void DxSetHotkeyHandling(bool altEnterToToggleFullScreen, bool escapeToQuit,
                         bool pauseToToggleTimePause);

void DxSetDeviceAcceptableCallback(TDxIsDeviceAcceptableCallback callback, void* context);
void DxSetModifyDeviceSettingsCallback(TDxModifyDeviceSettingsCallback callback, void* context);
void DxSetDeviceCreatedCallback(TDxDeviceCreatedCallback callback, void* context);
void DxSetDeviceResetCallback(TDxDeviceResetCallback callback, void* context);
void DxSetDeviceLostCallback(TDxDeviceLostCallback callback, void* context);
void DxSetDeviceDestroyedCallback(TDxDeviceDestroyedCallback callback, void* context);
void DxSetFrameMoveCallback(TDxFrameMoveCallback callback, void* context);
void DxSetFrameRenderCallback(TDxFrameRenderCallback callback, void* context);
void DxSetMessageCallback(TDxMessageCallback callback, void* context);
// The platform object's hooks: run before every message is taken, and told of a lost device.
void DxSetPerPassHook(TDxPerPassHook hook, void* context);
void DxSetDeviceLostNotification(TDxDeviceLostNotification notification);

// ---- getters ----
GfxDevice* DxGetDevice();
GfxSystem* DxGetD3D();
// Makes the graphics system on first use (and again while making it fails); null when none
// can be made.
GfxSystem* DxGetOrCreateD3D();
// The windowed device window when the current settings are windowed (or there are none),
// else the full-screen device window.
PlatWindow DxGetHwnd();
PlatWindow DxGetWindowedHwnd();
PlatRect* DxGetClientRect(PlatRect* rect);
int DxGetWindowWidth();
int DxGetWindowHeight();
bool DxIsWindowed();
// Copies; all zero when there are no settings.
TDxDeviceSettings DxGetDeviceSettings();
GfxPresentParameters DxGetPresentParameters();
const GfxCaps* DxGetDeviceCaps();
GfxSurfaceDesc DxGetBackBufferDesc();
void DxSetDialogBoxMode(bool on);
bool DxGetDialogBoxMode();
int DxGetExitCode();

// ---- shutdown and errors ----
// Releases the device (lost and destroyed callbacks first, as far as the device objects got);
// with freeSettings the current settings go too.
void DxReleaseDevice(bool freeSettings);
// Closes the window, releases the device and the graphics system and stores the exit code;
// a plain DxShutdown(0) keeps the code of an error reported before, so a run that ended in an
// error box does not exit as a success.
void DxShutdown(int exitCode = 0);
// Maps a layer code to an exit code and a message, stores the exit code and shows the
// message in a box when that switch is on.
void DxReportError(GfxResult code);
// How the error report shows its box; tests record the boxes instead. Null restores the
// desktop's error box.
using TDxErrorBoxFunc = void (*)(PlatWindow owner, const std::string& caption,
                                 const std::string& text);
void DxSetErrorBoxFunction(TDxErrorBoxFunc show);
// Sets the device-lost flag; setting it tells the platform object.
void DxSetDeviceLost(bool lost);

} // namespace TS50
