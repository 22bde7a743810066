/*
 * Shows a Flash movie in an ActiveX control over the game window. Start checks for a player and
 * the "dxbroken" setting, hides the game cursor after noting whether it was visible, then
 * OpenControl makes the blocker window (only outside exclusive mode) and the control at the game's
 * screen offset and size, checks the player's major version, and LoadMovie sets the control's
 * "FlashVars", "Loop" and "Movie" properties. If any step fails, what was made is closed and the
 * cursor restored; on success the platform enters dialog-box mode and, when exclusive, the window
 * manager's mouse input is blocked. Stop undoes all of that and paints one frame of the screen's
 * background where the control drew. mState holds the control, the blocker and the saved cursor
 * and mode flags these steps share.
 */
#include "core/services/TFlashHost.h"

#include "core/files/FileSystem.h"
#include "core/files/TStringTable.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/TextConversion.h"
#include "core/platform/device/TDxState.h"
#include "core/render/TRenderer.h"
#include "core/services/TSimpleHttp.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "os/host/PlatActiveX.h"
#include "os/window/PlatCursor.h"
#include "os/window/PlatInput.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatWindow.h"

#include <cstdlib>

namespace TS50
{

namespace
{

// A player whose movies use the string table's texts must know "FlashVars".
constexpr int kMinimumVersion = 4;
// MinimumMajorVersion picks this one when the string table's texts are passed, otherwise
// kMinimumVersion.
constexpr int kMinimumVersionWithStrings = 6;

// "dxbroken": the device cannot have anything drawn over it.
bool DeviceBroken()
{
    // atoi reads a missing or non-numeric setting as 0, so only a non-zero number marks the device
    // broken.
    return std::atoi(GetSetting("dxbroken", "0").CStr()) != 0;
}

TPlatformData* PlatformData()
{
    TPlatform* platform = TPlatform::Instance();
    // Null when the platform is not up yet; every caller checks for it.
    return platform ? platform->GetPlatformData() : nullptr;
}

// The blocker window lies over the game window under the control: the keys and the left
// button that reach it are the game's.
LRESULT BlockerProc(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // Only keyboard, mouse-move and left-button messages are offered to the game; the rest, right
    // button included, get default processing.
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSELEAVE:
        if (TPlatformData* data = PlatformData())
        {
            bool handled = false;
            // Passed on as if sent to the game window; 0 is returned only when the platform data
            // reports the message handled, otherwise default processing follows.
            data->HandleWindowMessage(DxGetHwnd(), message, wParam, lParam, &handled);
            if (handled)
                return 0;
        }
        break;
    default:
        break;
    }
    return PlatDefWindowProc(window, message, wParam, lParam);
}

bool IsLive(const std::unique_ptr<PlatHostedControl>& control)
{
    // The control object can outlive its window, so every property and method call here checks
    // both.
    return control && control->IsWindowAlive();
}

bool PutProperty(const std::unique_ptr<PlatHostedControl>& control, const char* name,
                 const PlatDispatchValue& value)
{
    return IsLive(control) && control->PutProperty(name, value);
}

bool GetIntProperty(const std::unique_ptr<PlatHostedControl>& control, const char* name,
                    int32_t* value)
{
    PlatDispatchValue result;
    if (!IsLive(control) || !control->GetProperty(name, &result))
        return false;
    // A Bool answer reads as 1 or 0, so "Playing" works whichever kind the player reports; any
    // other kind fails and leaves *value untouched.
    if (result.kind == PlatDispatchValue::Kind::Int)
        *value = result.number;
    else if (result.kind == PlatDispatchValue::Kind::Bool)
        *value = result.flag ? 1 : 0;
    else
        return false;
    return true;
}

// The movie file: under "assets/" first, then the name as it is; empty when neither exists.
TString MoviePath(const TString& movieName)
{
    // "assets/<name>" is tried before the bare name; the first candidate that resolves and passes
    // DiskFileAccess wins.
    for (const TString& name : {TString("assets/") + movieName, movieName})
    {
        const TString path = GetFullPath(name);
        if (path.IsNotEmpty() && DiskFileAccess(path, 4))
            return path;
    }
    return TString();
}

} // namespace

TFlashHost::TFlashHost(TString movieName)
    : mMovieName(std::move(movieName)), mState(std::make_unique<TState>())
{
    // Read once at construction so RestoreCursor has a value even if Start stops early; Start
    // reads it again.
    if (TPlatformData* data = PlatformData())
        mState->savedCursorVisible = data->IsCursorVisible();
}

TFlashHost::~TFlashHost()
{
    Stop();
}

bool TFlashHost::IsFlashInstalled()
{
    return PlatGetActiveXHost().IsControlInstalled(kFlashClassId);
}

int TFlashHost::MinimumMajorVersion(bool useStringTable)
{
    const int minimum = useStringTable ? kMinimumVersionWithStrings : kMinimumVersion;
    const int asked = std::atoi(GetSetting("flashmajorversion", "0").CStr());
    // The setting can only raise the floor: with the string table, "flashmajorversion" 9 gives 9,
    // while 3 gives 6.
    return asked > minimum ? asked : minimum;
}

TString TFlashHost::FlashVars(const TStringMap& flashStrings)
{
    TString vars;
    for (const auto& [label, text] : flashStrings)
    {
        // "FLASH_TITLE" becomes "TITLE"; a label without that prefix at position 0, such as
        // "MY_FLASH_X", is kept whole.
        const TString name = label.Find("FLASH_", 0) == 0 ? label.Substring(6) : label;
        // The "&" goes only between pairs, so an empty map gives empty text and one entry gives a
        // single "name=value".
        if (vars.IsNotEmpty())
            vars += "&";
        vars += name + "=" + UrlEncode(text);
    }
    return vars;
}

bool TFlashHost::Start(bool loop, bool useStringTable, bool exclusive)
{
    if (!IsFlashInstalled())
    {
        DebugLog(TString::Format("TFlashHost: no Flash player is installed; %s is not shown",
                                 mMovieName.CStr()));
        return false;
    }
    PlatWindow gameWindow = DxGetHwnd();
    // In exclusive mode the game window's mouse capture is released before any further check.
    if (exclusive && gameWindow)
        PlatReleaseCapture();
    if (DeviceBroken())
    {
        DebugLog(
            TString::Format("TFlashHost: dxbroken is set; %s is not shown", mMovieName.CStr()));
        return false;
    }
    TPlatform* platform = TPlatform::Instance();
    // Read again here so RestoreCursor returns to the visibility just before this movie, not at
    // construction.
    if (TPlatformData* data = PlatformData())
        mState->savedCursorVisible = data->IsCursorVisible();
    if (platform)
        platform->ShowCursor(false);
    if (exclusive && gameWindow)
        PlatSetCursor(PlatGetArrowCursor());

    // "dxbroken" is checked again after the host is set up and once more at the end; each failure
    // here restores the cursor before returning.
    if (!PlatGetActiveXHost().EnsureInitialised() || DeviceBroken())
    {
        DebugLog("TFlashHost: the ActiveX host cannot be set up");
        RestoreCursor();
        return false;
    }
    // A failed OpenControl may already have made the blocker or the control; CloseWindows removes
    // whichever exists.
    if (!OpenControl(loop, useStringTable, exclusive))
    {
        CloseWindows();
        RestoreCursor();
        return false;
    }
    // Dialog-box mode is set only once the control is open; Stop turns it off again.
    if (platform)
        platform->SetDialogBoxMode(true);
    if (exclusive)
    {
        mState->exclusiveMode = true;
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->SetMouseInputBlocked(true);
        mState->control->SwallowRightButton();
    }
    // From here the windows and modes are in place, so a late failure goes through Stop, which
    // undoes all of them.
    if (DeviceBroken())
    {
        Stop();
        return false;
    }
    return true;
}

bool TFlashHost::OpenControl(bool loop, bool useStringTable, bool exclusive)
{
    // Without platform data the width and height stay at their earlier values; with an offset of
    // (10, 20) and a 800x600 game the area runs to right 810, bottom 620.
    PlatRect area;
    if (TPlatformData* data = PlatformData())
    {
        data->GetScreenOffset(&area.left, &area.top);
        mState->width = data->GetGameWidth();
        mState->height = data->GetGameHeight();
    }
    area.right = area.left + mState->width;
    area.bottom = area.top + mState->height;

    PlatActiveXHost& host = PlatGetActiveXHost();
    PlatWindow gameWindow = DxGetHwnd();
    // The blocker exists only outside exclusive mode, where the game still takes keys and the left
    // button through BlockerProc.
    if (!exclusive)
    {
        mState->blockerWindow = host.CreateBlocker(gameWindow, area, &BlockerProc);
        if (!mState->blockerWindow)
        {
            DebugLog("TFlashHost: the blocker window cannot be made");
            return false;
        }
    }
    mState->control = host.CreateControl(gameWindow, area, kFlashClassId);
    if (!mState->control)
    {
        DebugLog("TFlashHost: the Flash control cannot be made");
        return false;
    }
    int32_t version = 0;
    const int minimum = MinimumMajorVersion(useStringTable);
    // The major version sits in bits 16 to 23, so 0x000A0000 reads as 10; a failed query counts as
    // too old.
    if (!GetIntProperty(mState->control, "FlashVersion", &version) ||
        ((version >> 16) & 0xFF) < minimum)
    {
        DebugLog(TString::Format("TFlashHost: the Flash player is older than version %d", minimum));
        return false;
    }
    return LoadMovie(loop, useStringTable);
}

bool TFlashHost::LoadMovie(bool loop, bool useStringTable)
{
    const TString path = MoviePath(mMovieName);
    // No file found ends the start before any property is set.
    if (path.IsEmpty())
    {
        DebugLog(TString::Format("TFlashHost: the movie %s is not found", mMovieName.CStr()));
        return false;
    }
    const std::unique_ptr<PlatHostedControl>& control = mState->control;
    if (useStringTable)
    {
        TStringMap flashStrings;
        TPlatform* platform = TPlatform::Instance();
        // With no platform or string table the map stays empty and "FlashVars" is still set, as
        // empty text.
        if (TStringTable* table = platform ? platform->GetStringTable() : nullptr)
            table->GetFlashStrings(flashStrings);
        if (!PutProperty(control, "FlashVars",
                         PlatDispatchValue::Text(FlashVars(flashStrings).CStr())))
            return false;
    }
    // "FlashVars" and "Loop" are set before "Movie", so both are in place when the player is
    // handed the movie.
    if (!PutProperty(control, "Loop", PlatDispatchValue::Bool(loop)) ||
        !PutProperty(control, "Movie", PlatDispatchValue::Text(path.CStr())))
    {
        DebugLog(TString::Format("TFlashHost: the player refused the movie %s", path.CStr()));
        return false;
    }
    return true;
}

void TFlashHost::CloseWindows()
{
    // The blocker pointer is cleared even when it was null, so Stop's early return sees nothing
    // open afterwards.
    mState->control.reset();
    if (mState->blockerWindow)
        PlatGetActiveXHost().DestroyBlocker(mState->blockerWindow);
    mState->blockerWindow = nullptr;
}

void TFlashHost::RestoreCursor()
{
    if (TPlatform* platform = TPlatform::Instance())
        platform->ShowCursor(mState->savedCursorVisible);
}

void TFlashHost::Stop()
{
    // Only an open movie has anything to put back; a second Stop does nothing.
    if (!mState->control && !mState->blockerWindow)
        return;
    TPlatform* platform = TPlatform::Instance();
    TWindowManager* manager = TWindowManager::Instance();
    // Dialog-box mode is turned off only when both the platform and the window manager exist.
    if (platform && manager)
        platform->SetDialogBoxMode(false);
    // Taken before CloseWindows clears it: focus goes back to the game window only when a blocker
    // was shown, that is outside exclusive mode.
    const bool hadBlocker = mState->blockerWindow != nullptr;
    CloseWindows();
    if (hadBlocker && DxGetHwnd())
        PlatSetFocus(DxGetHwnd());
    // The control drew over the device: one frame of the screen's background covers it.
    TScreen* screen = manager ? manager->GetScreen() : nullptr;
    TRenderer* renderer = TRenderer::Existing();
    // When BeginDraw fails no frame is painted and the rest of Stop still runs.
    if (screen && renderer && renderer->BeginDraw())
    {
        TRect rect;
        screen->GetScreenRect(rect);
        renderer->FillRect(rect, screen->background);
        renderer->EndDraw();
    }
    if (mState->exclusiveMode && manager)
        manager->SetMouseInputBlocked(false);
    // The flag is cleared even without a manager, so a later Stop does not unblock the mouse
    // again.
    mState->exclusiveMode = false;
    RestoreCursor();
}

bool TFlashHost::IsPlaying()
{
    int32_t playing = 0;
    const bool answered = GetIntProperty(mState->control, "Playing", &playing);
    // Each poll also fits the game window, so a script polling the movie keeps the window large
    // enough.
    FitGameWindow();
    return answered && playing != 0;
}

void TFlashHost::FitGameWindow()
{
    TPlatform* platform = TPlatform::Instance();
    TPlatformData* data = PlatformData();
    PlatWindow gameWindow = DxGetHwnd();
    // Only a full-screen, active, unhosted game window with a known movie size is resized.
    if (mState->width <= 0 || mState->height <= 0 || !platform || !data || !gameWindow ||
        !platform->IsFullscreen() || data->IsHosted() || !data->IsActive())
        return;
    PlatRect client;
    // Nothing happens when both sides already reach the movie's; a client of 800x500 against a
    // 800x600 movie is set to 800x600.
    if (!PlatGetClientRect(gameWindow, &client) ||
        (client.Width() >= mState->width && client.Height() >= mState->height))
        return;
    DebugLog(TString::Format("TFlashHost::IsPlaying: Resizing platform hwnd to %dx%d from %dx%d",
                             mState->width, mState->height, client.Width(), client.Height()));
    PlatSetClientSize(gameWindow, mState->width, mState->height);
}

TString TFlashHost::GetVariable(const TString& name, const TString& defaultValue)
{
    std::string result;
    const std::unique_ptr<PlatHostedControl>& control = mState->control;
    // A failed call, empty text or the text "undefined" all give the default.
    if (!IsLive(control) || !control->CallMethod("GetVariable", {name.CStr()}, &result) ||
        result.empty() || result == "undefined")
        return defaultValue;
    // The length is passed so the whole returned text is kept.
    return TString(result.c_str(), int(result.size()));
}

void TFlashHost::SetVariable(const TString& name, const TString& value)
{
    std::string ignored;
    const std::unique_ptr<PlatHostedControl>& control = mState->control;
    // The answer is discarded; with no live control nothing is sent.
    if (IsLive(control))
        control->CallMethod("SetVariable", {name.CStr(), value.CStr()}, &ignored);
}

void RegisterFlashHost()
{
    // Each movie the window script starts afterwards gets a new TFlashHost for its name.
    TMovieHost::SetFactory([](const TString& movieName) -> TMovieHost*
                           { return new TFlashHost(movieName); });
}

} // namespace TS50
