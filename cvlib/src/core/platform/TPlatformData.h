#pragma once

// The platform object: one per process, made by the engine main before anything else. It owns
// the engine's managers, the program's folders and identity, the single-instance lock, the
// game's callbacks, the input event queue, the per-frame task list and the random generator;
// it makes the game window and the graphics device through the device layer and serves the
// cursor, the clipboard, web links and the dialog-box mode.

#include "core/platform/TPlatformEvent.h"
#include "core/platform/TRandom.h"
#include "core/platform/TString.h"
#include "core/platform/TTaskList.h"
#include "os/gfx/GfxDevice.h"
#include "os/window/PlatDefs.h"
#include "os/window/PlatInstance.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace TS50
{

class TPlatform;
class TWindowManager;
class TAssetManager;
class TStringTable;
class TTexture;
class TDxTextureData;
struct TDxDeviceSettings;

// The game's callbacks.
using cvInit = bool (*)(const char* commandLine);
using EventCallback = bool (*)(const TPlatformEvent* event);
using RenderCallback = void (*)();
using UpdateCallback = void (*)(float elapsedSeconds);
using ShutdownCallback = void (*)();

// Where the mouse is taken from when an event has no position of its own.
constexpr int kCurrentMousePosition = -10000;

class TPlatformData
{
public:
    // Seeds the C library's generator and makes the object. Another running instance (when
    // only one is allowed) is raised and the process ends with exit code 0.
    static TPlatformData* Create(const char* commandLine, int showCommand,
                                 bool allowMultipleInstances);
    TPlatformData(const char* commandLine, int showCommand, bool allowMultipleInstances);
    ~TPlatformData();
    TPlatformData(const TPlatformData&) = delete;
    TPlatformData& operator=(const TPlatformData&) = delete;

    // The command line every switch search reads (the process-wide one).
    static const char* GetCommandLine();
    static bool HasSwitch(const char* name);

    // ---- folders and identity ----
    // Data folders, "-wd=" and the folder settings.
    void SetupFolders(const TString& gameName);
    void ReadVersionResource();
    const TString& GetGameName() const { return mGameName; }
    const TString& GetVersion() const { return mVersion; }
    const TString& GetBuildTag() const { return mBuildTag; }
    const TString& GetProgramFolder() const { return mProgramFolder; }
    const TString& GetAssetFolder() const { return mAssetFolder; }
    const TString& GetUserFolder() const { return mUserFolder; }
    const TString& GetCommonFolder() const { return mCommonFolder; }
    const TString& GetDesktopFolder() const { return mDesktopFolder; }
    const TString& GetStartupFolder() const { return mStartupFolder; }
    uint32_t GetStartTime() const { return mStartTime; }

    // ---- hosting ----
    bool IsHosted() const { return mHosted; }
    void SetHosted(bool hosted) { mHosted = hosted; }
    void SetHostingTest(bool on) { mHostingTest = on; }
    bool IsHostingTest() const { return mHostingTest; }
    void SetHostWindow(PlatWindow window) { mHostWindow = window; }
    PlatWindow GetHostWindow() const { return mHostWindow; }

    // ---- display ----
    void CreateDisplay(int width, int height, bool fullscreen, bool keepAspect, int multisample);
    bool FitsDesktop(int width, int height) const;
    void GetScreenOffset(int* x, int* y) const;
    // The scale applies only when hosted: the result is the hosted flag.
    bool GetViewportScale(float* scale) const;
    void SetViewportScale(float scale) { mViewportScale = scale; }
    int GetGameWidth() const { return mGameWidth; }
    int GetGameHeight() const { return mGameHeight; }
    bool GetKeepAspect() const { return mKeepAspect; }
    void SetGameSize(int width, int height);
    // The platform's texture storage: a new, empty texture data behind a surface texture (the
    // caller owns it); null while the textures are not registered. Static, since textures are
    // also made where no platform object exists (tools, tests).
    static TDxTextureData* CreateTextureData();

    // ---- cursor, clipboard, links, dialog boxes ----
    void ShowCursor(bool visible);
    bool IsCursorVisible() const { return mCursorVisible; }
    void SetCursorImage(const std::shared_ptr<TTexture>& image, int hotX, int hotY);
    bool SetClipboardText(const TString& text);
    TString GetClipboardText();
    void OpenUrl(const char* url);
    void SetDialogBoxMode(bool on);

    // ---- device and activity ----
    bool IsDeviceReady() const;
    static bool IsRenderDeviceReady();
    void UpdateSoundPause();
    void SetDeviceLost(bool lost);
    bool IsActive() const { return mActive; }

    // ---- managers, tasks, random numbers ----
    TWindowManager* GetWindowManager() const { return mWindowManager; }
    // Deletes the window manager (the application root's shutdown).
    void DestroyWindowManager();
    TAssetManager* GetAssetManager() const { return mAssetManager; }
    TStringTable* GetStringTable() const { return mStringTable; }
    // Deletes the string table, then the asset manager (the application root's shutdown).
    void DestroyStringTableAndAssets();
    TTaskList& GetTasks() { return mTasks; }
    TRandom& GetRandom() { return mRandom; }

    // ---- the game's callbacks ----
    void SetCallbacks(RenderCallback render, UpdateCallback update, EventCallback event,
                      ShutdownCallback shutdown);
    RenderCallback GetRenderCallback() const { return mRenderCallback; }
    UpdateCallback GetUpdateCallback() const { return mUpdateCallback; }
    EventCallback GetEventCallback() const { return mEventCallback; }
    ShutdownCallback GetShutdownCallback() const { return mShutdownCallback; }

    // ---- input events ----
    // modifiers -1: read now (Ctrl 2, Shift 1). point null or (-10000, -10000): the current
    // mouse position. Queued events wait for the next frame; the others reach the game now,
    // and a false answer ends the game.
    void PostEvent(int type, int code, int modifiers, const int* point, bool queue);
    void PostKeyEvent(int virtualKey, bool down, int modifiers, bool queue);
    // A mouse event at the position its message carries (dispatched at once).
    void PostAt(LPARAM lParam, int type, int code, int modifiers);
    void DispatchQueuedEvents();
    size_t QueuedEventCount() const { return mEvents.size(); }
    void SetActive(bool active);
    LRESULT HandleWindowMessage(PlatWindow window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                bool* handled);

    // ---- device-layer callbacks ----
    static bool OnDeviceAcceptable(const GfxCaps* caps, GfxFormat adapterFormat,
                                   GfxFormat backBufferFormat, bool windowed, void* context);
    static bool OnModifyDeviceSettings(TDxDeviceSettings* settings, void* context);
    static GfxResult OnDeviceCreated(GfxDevice* device, const GfxSurfaceDesc* backBufferDesc,
                                     void* context);
    static GfxResult OnDeviceReset(GfxDevice* device, const GfxSurfaceDesc* backBufferDesc,
                                   void* context);
    static void OnDeviceLost(void* context);
    static void OnDeviceDestroyed(void* context);
    static void OnFrameMove(double time, float elapsed, void* context);
    static void OnFrameRender(GfxDevice* device, double time, float elapsed, void* context);
    static LRESULT OnMessage(PlatWindow window, uint32_t message, WPARAM wParam, LPARAM lParam,
                             bool* handled, void* context);

    // The settings hook: the keys whose writing is a command.
    void OnSettingChanged(const TString& key, const TString& value);

private:
    void CurrentMousePosition(int* x, int* y) const;
    static int CurrentModifiers();
    bool MouseInputBlocked() const;
    void FocusAndCapture(PlatWindow window);
    // The steps of HandleWindowMessage: each answers true for a message of its kind.
    bool HandleKeyMessage(TPlatform& root, uint32_t message, WPARAM wParam, LPARAM lParam);
    void HandleAltKeyDown(TPlatform& root, WPARAM key, LPARAM lParam);
    bool HandleMouseMessage(PlatWindow window, uint32_t message, WPARAM wParam, LPARAM lParam);

    int32_t mShowCommand = 0;
    bool mHosted = false;
    bool mHostingTest = false;
    float mViewportScale = 1.0f;
    bool mCursorVisible = true;
    std::shared_ptr<TTexture> mCursorImage;
    int32_t mCursorHotX = 0;
    int32_t mCursorHotY = 0;
    bool mActive = true;
    bool mDeviceLost = false;
    TString mAssetFolder;
    TString mProgramFolder;
    TString mExePath;
    TString mUserFolder;
    TString mCommonFolder;
    TString mDesktopFolder;
    TString mStartupFolder;
    uint32_t mStartTime = 0;
    bool mHoverTracking = false;
    bool mLeaveTracking = false;
    TWindowManager* mWindowManager = nullptr;
    TAssetManager* mAssetManager = nullptr;
    TStringTable* mStringTable = nullptr;
    TRandom mRandom;
    bool mKeepAspect = false;
    int32_t mGameWidth = 0;
    int32_t mGameHeight = 0;
    int32_t mBackBufferWidth = 0;
    int32_t mBackBufferHeight = 0;
    TTaskList mTasks;
    RenderCallback mRenderCallback = nullptr;
    UpdateCallback mUpdateCallback = nullptr;
    EventCallback mEventCallback = nullptr;
    ShutdownCallback mShutdownCallback = nullptr;
    PlatWindow mHostWindow = nullptr;
    std::deque<TPlatformEvent> mEvents;
    std::shared_ptr<TTexture> mBuiltInCursor;
    TString mGameName;
    TString mVersion;
    TString mBuildTag;
    PlatInstance mInstance = nullptr; // the single-instance lock; null when several may run
};

// Full screen with kept aspect: the back buffer grows in one direction so that it has the
// desktop's shape (within 0.05 of it nothing changes); the game area sits in its middle.
void KeepAspectBackBuffer(uint32_t desktopWidth, uint32_t desktopHeight, int width, int height,
                          int32_t* backBufferWidth, int32_t* backBufferHeight);

// Sends one event to the game's callback: false (and no call) when there is no callback, no
// application root or no window manager; a missing callback is logged.
bool DispatchEvent(EventCallback callback, const TPlatformEvent* event);
// The device layer's per-pass hook: delivers the queued events.
void DispatchPlatformEvents(void* context = nullptr);
// Writes the machine's report file "dxdiag.xml" into the folder (a disk path), replacing an
// older one only once the new one is complete (through the file layer's replacing writer);
// false, logged, when the folder cannot take it.
bool WriteHardwareReport(const TString& folder);
// The hardware report as XML text: the graphics system's capabilities, then what the report
// file "user:dxdiag.xml" holds.
TString BuildSpecsReport();
// The device layer found the device lost: sound pauses while the game is active.
void NotifyDeviceLost();
// The device layer is shutting down: "shutdown" = "1".
void MarkShutdown();
// The report every failed graphics or sound call goes through: the out-of-video-memory note,
// then the "DX Error" log line.
void DxErrorReport(GfxResult result, const char* file, int line);

} // namespace TS50
