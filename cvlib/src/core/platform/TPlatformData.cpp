/*
 * Implements the platform object that the application root sits on. It keeps the command line for
 * switch searches, the program, user, common and desktop folders, the window, asset and
 * string-table managers, the game and back-buffer sizes, the cursor, and the active and
 * device-lost flags that drive the sound pause. Create seeds the C library generator and
 * constructs it. CreateDisplay builds the window and render device and reads back the back-buffer
 * size that GetScreenOffset centres the game in. Free functions beside it compute the keep-aspect
 * back buffer, record device loss on the root's platform object and log device errors.
 */
#include "core/platform/TPlatformData.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Folders.h"
#include "core/platform/Log.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"
#include "core/platform/SystemCursorPicture.h"
#include "core/platform/TClock.h"
#include "core/platform/TPlatform.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/DxErrorText.h"
#include "core/platform/device/DxWindow.h"
#include "core/platform/device/TDxState.h"
#include "os/window/PlatDisplay.h"
#include "os/window/PlatInput.h"
#include "os/window/PlatInstance.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatServices.h"
#include "os/window/PlatWindow.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace TS50
{

namespace
{

// The command line every switch search reads.
std::string gCommandLine;

// The name both the single-instance lock and the device window's class are made from: the
// program's full path, lower-cased, without separators.
std::string InstanceName(const TString& exePath)
{
    // Example: "C:\Games\Foo.exe" becomes "cgamesfoo.exe"; only ASCII capitals are lowered.
    std::string name;
    for (const char* p = exePath.CStr(); *p; ++p)
    {
        char c = *p;
        if (c == '/' || c == '\\' || c == ':')
            continue;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        name += c;
    }
    return name;
}

TString RemoveTrailingSeparator(TString folder)
{
    // Only one trailing separator is removed: "a//" becomes "a/".
    int length = folder.Length();
    if (length > 0 && (folder.CharAt(length - 1) == '/' || folder.CharAt(length - 1) == '\\'))
        folder.Erase(length - 1, 1);
    return folder;
}

// The value of "-wd=": a quoted value runs to the next quote, a plain one to the first blank.
TString WorkingFolderSwitch(const char* commandLine)
{
    const char* start = std::strstr(commandLine, "-wd=");
    if (!start)
        return TString();
    start += 4;
    const char* end;
    // Example: -wd="my games" -x gives my games; a quote with no closing quote runs to the end of
    // the line.
    if (*start == '"')
    {
        ++start;
        end = std::strchr(start, '"');
    }
    else
    {
        end = std::strchr(start, ' ');
    }
    if (!end)
        end = start + std::strlen(start);
    return TString(start, static_cast<int>(end - start));
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

TPlatformData* TPlatformData::Create(const char* commandLine, int showCommand,
                                     bool allowMultipleInstances)
{
    // The C library generator is seeded from the clock before the object is made; the engine's own
    // generator is seeded later by the application root.
    uint32_t product = TClock::MonotonicMilliseconds() * 8627u;
    std::srand(product % 104729u);
    return new TPlatformData(commandLine, showCommand, allowMultipleInstances);
}

TPlatformData::TPlatformData(const char* commandLine, int showCommand, bool allowMultipleInstances)
    : mShowCommand(showCommand)
{
    // The system timer resolution needs no raising here: the engine's clocks are monotonic
    // millisecond counters already.
    gCommandLine = commandLine ? commandLine : "";

    // GetCommandLine and HasSwitch read the copy just stored, so they work as static calls with no
    // object at hand.
    TEngineServices& services = EngineServices();
    mWindowManager = services.window.create();
    mAssetManager = services.files.createAssetManager();
    mStringTable = services.files.createStringTable();

    mProgramFolder = GetSetting(kSettingProgramDir, "");
    mExePath = GetSetting(kSettingExePath, "");
    mStartupFolder = GetSetting(kSettingStartupDir, "");

    std::string name = InstanceName(mExePath);
    std::string windowClass = name + "_WNDCLASS";
    // Both names come from the same path, so two copies of one installation share the lock and the
    // class, while a copy at another path does not.
    DxSetWindowClassName(windowClass);
    if (!allowMultipleInstances)
    {
        // On kOtherRunning the process exits with code 0 here, before any folder, timer or version
        // is set.
        PlatInstanceResult result = PlatAcquireInstance(name + "_MUTEX", windowClass, &mInstance);
        // The first copy was asked to bring its window forward; this one ends quietly.
        if (result == PlatInstanceResult::kOtherRunning)
            std::exit(0);
    }

    // User, common and desktop folders start as the program folder; SetupFolders may replace them.
    mAssetFolder = mProgramFolder + "assets/";
    // TPlatform::GetTimer subtracts this start time from the clock.
    mStartTime = TClock::MonotonicMilliseconds();
    mUserFolder = mProgramFolder;
    mCommonFolder = mProgramFolder;
    mDesktopFolder = mProgramFolder;
    ReadVersionResource();
    mBuildTag = GetSetting(kSettingInternalName, kDefaultInternalName);
    mGameName = GetSetting(kSettingGameName, kDefaultGameName);
}

TPlatformData::~TPlatformData()
{
    mCursorImage.reset();
    mBuiltInCursor.reset();
    if (mInstance)
        PlatReleaseInstance(mInstance);
    PlatWindow window = DxGetHwnd();
    if (window)
        PlatDestroyWindow(window);
    mEvents.clear();
    mTasks.Clear();
    // The application root deletes the managers first; without a root nothing else would.
    DestroyWindowManager();
    DestroyStringTableAndAssets();
}

const char* TPlatformData::GetCommandLine()
{
    return gCommandLine.c_str();
}

bool TPlatformData::HasSwitch(const char* name)
{
    // A plain substring search: the switch may appear anywhere, even inside another switch's
    // value.
    return gCommandLine.find(name) != std::string::npos;
}

void TPlatformData::ReadVersionResource()
{
    // The version is fixed when the program is built.
    mVersion = TString::Format("%d.%d.%d.%d", CV_VERSION_MAJOR, CV_VERSION_MINOR, CV_VERSION_PATCH,
                               CV_VERSION_BUILD);
}

void TPlatformData::SetupFolders(const TString& gameName)
{
    // Hosted runs keep the program folder for all three unless "-pq=" is given. A folder lookup
    // that fails leaves that folder empty, and an empty common or desktop folder falls back to the
    // user folder.
    if (!mHosted || HasSwitch("-pq="))
    {
        char folder[4096];
        mUserFolder = GetAppDataFolder(false, gameName.CStr(), folder, sizeof folder) == 0
                          ? TString(folder)
                          : TString();
        mCommonFolder = GetAppDataFolder(true, gameName.CStr(), folder, sizeof folder) == 0
                            ? TString(folder)
                            : TString();
        mDesktopFolder =
            TS50::GetDesktopFolder(folder, sizeof folder) == 0 ? TString(folder) : TString();
        if (mCommonFolder.IsEmpty())
            mCommonFolder = mUserFolder;
        if (mDesktopFolder.IsEmpty())
            mDesktopFolder = mUserFolder;
    }
    // Only the user and common folders lose a trailing separator; the desktop folder keeps it.
    mUserFolder = RemoveTrailingSeparator(mUserFolder);
    mCommonFolder = RemoveTrailingSeparator(mCommonFolder);

    if (HasSwitch("-wd="))
    {
        TString folder = WorkingFolderSwitch(GetCommandLine());
        DebugLog(TString::Format("Switching current directory to: %s", folder.CStr()));
        // A failed chdir is only logged, and the working-directory setting below receives the
        // asset folder either way.
        if (chdir(folder.CStr()) != 0)
            DebugLog(TString::Format("Cannot switch to the folder %s", folder.CStr()));
    }

    SetSetting(kSettingUserData, mUserFolder);
    SetSetting(kSettingCommonData, mCommonFolder);
    SetSetting(kSettingWorkingDir, mAssetFolder);
}

// ---- display --------------------------------------------------------------------------------

void KeepAspectBackBuffer(uint32_t desktopWidth, uint32_t desktopHeight, int width, int height,
                          int32_t* backBufferWidth, int32_t* backBufferHeight)
{
    // Widens or heightens the back buffer to the desktop's shape when the aspect ratios differ by
    // more than 0.05. With a 1920 by 1080 desktop and an 800 by 600 game, d is about 0.44, so the
    // width becomes 1920 * 600 / 1080 = 1066 and the height stays 600. Zero or negative sizes
    // change nothing.
    if (desktopWidth == 0 || desktopHeight == 0 || width <= 0 || height <= 0)
        return;
    float d = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight) -
              static_cast<float>(width) / static_cast<float>(height);
    if (d > 0.05f)
        *backBufferWidth =
            static_cast<int32_t>(desktopWidth * static_cast<uint32_t>(height) / desktopHeight);
    else if (d < -0.05f)
        *backBufferHeight =
            static_cast<int32_t>(desktopHeight * static_cast<uint32_t>(width) / desktopWidth);
}

bool TPlatformData::FitsDesktop(int width, int height) const
{
    // The usable part of the first display (panels taken off), less a window's frame.
    PlatRect area;
    // When the work area cannot be read, the whole desktop of adapter 0 takes its place.
    if (!PlatGetDisplayWorkArea(0, &area))
    {
        uint32_t desktopWidth = 0;
        uint32_t desktopHeight = 0;
        DxGetDesktopResolution(0, &desktopWidth, &desktopHeight);
        area.right = static_cast<int>(desktopWidth);
        area.bottom = static_cast<int>(desktopHeight);
    }
    PlatFrameMetrics frame = PlatGetFrameMetrics(DxGetHwnd());
    // Both comparisons are strict: a window exactly as large as the free area does not fit.
    return area.Width() - frame.left - frame.right > width &&
           area.Height() - frame.top - frame.bottom > height;
}

void TPlatformData::SetGameSize(int width, int height)
{
    // The back buffer is reset to the game size as well; CreateDisplay widens it afterwards for
    // keep-aspect full screen.
    mGameWidth = width;
    mGameHeight = height;
    mBackBufferWidth = width;
    mBackBufferHeight = height;
}

void TPlatformData::GetScreenOffset(int* x, int* y) const
{
    // Centres the game in the back buffer: a 1066-wide back buffer and an 800-wide game give an x
    // offset of 133; a back buffer smaller than the game gives 0.
    int offsetX = (mBackBufferWidth - mGameWidth) / 2;
    int offsetY = (mBackBufferHeight - mGameHeight) / 2;
    if (x)
        *x = offsetX > 0 ? offsetX : 0;
    if (y)
        *y = offsetY > 0 ? offsetY : 0;
}

bool TPlatformData::GetViewportScale(float* scale) const
{
    // The scale is written whether or not the run is hosted; the return value is only the hosted
    // flag.
    if (scale)
        *scale = mViewportScale;
    return mHosted;
}

void TPlatformData::CreateDisplay(int width, int height, bool fullscreen, bool keepAspect,
                                  int multisample)
{
    // A windowed mode that would not fit the desktop becomes full screen.
    if (!fullscreen && !FitsDesktop(width, height))
        fullscreen = true;
    SetGameSize(width, height);
    mKeepAspect = keepAspect;

    uint32_t adapter = DxGetDeviceSettings().adapterOrdinal;
    // Once a window exists, the adapter of monitor 0 replaces the one in the current device
    // settings when it can be found.
    if (DxGetHwnd())
    {
        uint32_t primary = 0;
        if (GfxSucceeded(DxGetAdapterOrdinalFromMonitor(0, &primary)))
            adapter = primary;
    }

    if (fullscreen && keepAspect)
    {
        uint32_t desktopWidth = 0;
        uint32_t desktopHeight = 0;
        DxGetDesktopResolution(adapter, &desktopWidth, &desktopHeight);
        KeepAspectBackBuffer(desktopWidth, desktopHeight, width, height, &mBackBufferWidth,
                             &mBackBufferHeight);
    }

    if (!DxGetHwnd())
    {
        TString title = GetSetting(kSettingWindowTitle, kDefaultWindowTitle);
        // A failed window creation posts a quit with -1, but the device setup below still runs.
        if (GfxFailed(DxCreateWindow(title.CStr())))
            PlatPostQuitMessage(-1);
        // The sound device needs no tie to the window here, unlike a priority level on the
        // window it was designed for.
    }

    TRenderServices& render = EngineServices().render;
    render.resetViewport(width, height);

    TDxDeviceSettings settings;
    settings.adapterOrdinal = adapter;
    settings.pp.backBufferWidth = static_cast<uint32_t>(mBackBufferWidth);
    settings.pp.backBufferHeight = static_cast<uint32_t>(mBackBufferHeight);
    settings.pp.backBufferCount = 1;
    settings.pp.swapEffect = GfxSwapEffect::Discard;
    settings.pp.windowed = !fullscreen;
    // Full screen always waits for the vertical retrace; windowed mode does so only when the vsync
    // setting is on.
    if (fullscreen)
        settings.pp.presentationInterval = GFX_PRESENT_INTERVAL_ONE;
    else
        settings.pp.presentationInterval = GetSettingBool(kSettingVsyncWinMode)
                                               ? GFX_PRESENT_INTERVAL_ONE
                                               : GFX_PRESENT_INTERVAL_IMMEDIATE;

    // Fewer samples each time the device cannot have as many as asked; a request other than
    // 2, 4 or 6 is none, and the loop ends at 0 whatever it started from.
    int samples = multisample > 0 ? multisample : 0;
    // Example: asking for 4 on a device that gives only 2 tries 4, then 2, and stops there; if 2
    // fails as well it tries none at 0 and stops whatever the outcome. An odd request such as 5
    // asks for none at 5, 3, 1 and -1, stopping at -1.
    for (;;)
    {
        bool valid = samples == 2 || samples == 4 || samples == 6;
        settings.pp.multiSampleType =
            valid ? static_cast<GfxMultiSampleType>(samples) : GFX_MULTISAMPLE_NONE;
        GfxResult result = DxCreateDeviceFromSettings(&settings, false, false);
        GfxPresentParameters made = DxGetPresentParameters();
        if ((GfxSucceeded(result) && made.multiSampleType == settings.pp.multiSampleType &&
             valid) ||
            samples <= 0)
            break;
        samples -= 2;
    }

    render.invalidateRenderState();
    render.resetViewport(width, height);
    // The back buffer the device was made with: in full screen the window covers the whole
    // desktop while the back buffer keeps the mode's size and is scaled into it.
    const GfxPresentParameters made = DxGetPresentParameters();
    // A zero size in the parameters the device was made with means the window's size is used.
    mBackBufferWidth = made.backBufferWidth ? int(made.backBufferWidth) : DxGetWindowWidth();
    mBackBufferHeight = made.backBufferHeight ? int(made.backBufferHeight) : DxGetWindowHeight();
    PlatSetTimer(DxGetHwnd(), 0, 250);
}

// ---- cursor, clipboard, links, dialog boxes -------------------------------------------------

void TPlatformData::ShowCursor(bool visible)
{
    // The device is told only when the visibility changes. The flag is kept even with no device,
    // and SetCursorImage applies it later.
    bool changed = visible != mCursorVisible;
    mCursorVisible = visible;
    if (changed)
    {
        if (GfxDevice* device = DxGetDevice())
            device->ShowCursor(visible);
    }
}

void TPlatformData::SetCursorImage(const std::shared_ptr<TTexture>& imageIn, int hotX, int hotY)
{
    TRenderServices& render = EngineServices().render;
    std::shared_ptr<TTexture> image = imageIn;
    if (!image)
    {
        // The built-in cursor texture is fetched once and kept; a null image uses it with the hot
        // spot at (1, 1).
        if (!mBuiltInCursor)
            mBuiltInCursor = render.getTexture(TString(kSystemCursorFileName) + "?alpha");
        image = mBuiltInCursor;
        hotX = 1;
        hotY = 1;
    }
    mCursorImage = image;
    mCursorHotX = hotX;
    mCursorHotY = hotY;
    render.setMouseCursor(image, hotX, hotY);
    if (GfxDevice* device = DxGetDevice())
        device->ShowCursor(mCursorVisible);
}

bool TPlatformData::SetClipboardText(const TString& text)
{
    return PlatSetClipboardText(text.CStr());
}

TString TPlatformData::GetClipboardText()
{
    std::string text = PlatGetClipboardText();
    return TString(text.c_str(), static_cast<int>(text.size()));
}

void TPlatformData::OpenUrl(const char* url)
{
    if (!url)
        return;
    if (!mHosted)
    {
        // The system's handler; only web and mail links are opened.
        PlatOpenUrl(url);
        return;
    }
    // Hosted: the program named by "-host=" (its first word) gets the link as its one
    // argument; without the switch the system's handler opens it.
    const char* host = std::strstr(GetCommandLine(), "-host=");
    if (!host)
    {
        PlatOpenUrl(url);
        return;
    }
    host += 6;
    // The program name is the text after "-host=" up to the first blank; an empty or over-long
    // name is only logged and nothing is opened.
    size_t length = std::strcspn(host, " ");
    if (length == 0 || length > 259)
    {
        DebugLog("The -host= program name is empty or too long; the link is not opened.");
        return;
    }
    PlatOpenUrlWith(std::string(host, length), url);
}

void TPlatformData::SetDialogBoxMode(bool on)
{
    DxSetDialogBoxMode(on);
    GfxDevice* device = DxGetDevice();
    if (!device)
        return;
    GfxResult result = device->SetDialogBoxMode(on);
    if (GfxSucceeded(result))
        return;
    DebugLog(TString::Format("pd3dDevice->SetDialogBoxMode(%d) failed", on ? 1 : 0));
    TRenderServices& render = EngineServices().render;
    // The retry happens only while a draw is in progress: the draw is ended, the call repeated and
    // the draw begun again, so the caller finds the draw state as it left it. Any failure that
    // remains is reported through DxErrorReport.
    if (render.isInDraw())
    {
        DebugLog("Trying again while not IN DRAW");
        render.endDraw();
        result = device->SetDialogBoxMode(on);
        render.beginDraw();
        if (GfxSucceeded(result))
            return;
        DebugLog(TString::Format("pd3dDevice->SetDialogBoxMode(%d) still failed", on ? 1 : 0));
    }
    DxErrorReport(result, __FILE__, __LINE__);
}

// ---- device and activity --------------------------------------------------------------------

bool TPlatformData::IsDeviceReady() const
{
    return IsRenderDeviceReady();
}

bool TPlatformData::IsRenderDeviceReady()
{
    return !EngineServices().render.isDeviceLost();
}

void TPlatformData::UpdateSoundPause()
{
    // Sound is paused by the system whenever the program is inactive or the render device is lost.
    EngineServices().sound.setSystemPause(!mActive || mDeviceLost);
}

void TPlatformData::SetDeviceLost(bool lost)
{
    // An unchanged value returns early, so the sound pause is not set again.
    if (lost == mDeviceLost)
        return;
    mDeviceLost = lost;
    UpdateSoundPause();
}

void NotifyDeviceLost()
{
    TPlatform* root = TPlatform::Instance();
    // A loss is not recorded while the program is inactive, nor when there is no root or platform
    // object.
    if (root && root->GetPlatformData() && root->GetPlatformData()->IsActive())
        root->GetPlatformData()->SetDeviceLost(true);
}

void MarkShutdown()
{
    SetSetting(kSettingShutdown, "1");
}

void DxErrorReport(GfxResult result, const char* file, int line)
{
    // Out of video memory calls the root's hook before the log line. The file path is cut after
    // its last '/', and a path with only backslashes is logged whole.
    if (result == GFX_ERR_OUTOFVIDEOMEMORY)
    {
        if (TPlatform* root = TPlatform::Instance())
            root->OnOutOfVideoMemory();
    }
    const char* slash = std::strrchr(file, '/');
    DebugLog(TString::Format("DX Error: %s (0x%x), File %s, Line %d", DxErrorText(result).CStr(),
                             static_cast<unsigned>(result), slash ? slash + 1 : file, line));
}

// ---- managers and callbacks -----------------------------------------------------------------

void TPlatformData::DestroyWindowManager()
{
    TWindowManager* manager = mWindowManager;
    // The member is cleared before the manager is destroyed, so a second call, as from this
    // object's destructor after the root's, does nothing.
    mWindowManager = nullptr;
    if (manager)
        EngineServices().window.destroy(manager);
}

void TPlatformData::DestroyStringTableAndAssets()
{
    TFileServices& files = EngineServices().files;
    // Each pointer is nulled after it is destroyed, so this too may run twice.
    if (mStringTable)
        files.destroyStringTable(mStringTable);
    mStringTable = nullptr;
    if (mAssetManager)
        files.destroyAssetManager(mAssetManager);
    mAssetManager = nullptr;
}

void TPlatformData::SetCallbacks(RenderCallback render, UpdateCallback update, EventCallback event,
                                 ShutdownCallback shutdown)
{
    mRenderCallback = render;
    mUpdateCallback = update;
    mEventCallback = event;
    mShutdownCallback = shutdown;
}

} // namespace TS50
