/*
 * Creates the game's one window and handles its messages, turning size, move, menu, activation and
 * key events into counted pauses, cursor changes and keyboard grabs in the shared TDxState.
 * DxCreateWindow initialises lazily and stores the same window as the focus, full-screen and
 * windowed window. DxWndProc first offers each message to the game's message callback, then
 * applies its own rules, then the default processing. The cursor functions build the device cursor
 * either from the built-in arrow or from a caller's image, and clip it to the client area in full
 * screen. Pauses taken on one message are undone on its partner message.
 */
#include "core/platform/device/DxWindow.h"

#include "core/platform/TextConversion.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/DxMainLoop.h"
#include "core/platform/device/TDxState.h"
#include "core/platform/device/TDxTimer.h"
#include "os/window/PlatInput.h"
#include "os/window/PlatMessage.h"

#include <algorithm>
#include <vector>

namespace TS50
{

namespace
{

// Guards every read and write of the class name; DxCreateWindow copies the name under it.
std::mutex gClassNameMutex;
std::string gClassName = "cvgame_WNDCLASS";

// The window's own cursor, an arrow: '#' outline, '.' fill, ' ' transparent.
constexpr int kArrowWidth = 12;
constexpr int kArrowHeight = 19;
// Each row must hold at least kArrowWidth characters, because ArrowPixels reads exactly that many
// from every row.
constexpr const char* kArrow[kArrowHeight] = {
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ",
    "#....#      ", "#.....#     ", "#......#    ", "#.......#   ", "#........#  ",
    "#.........# ", "#......#####", "#...#..#    ", "#..# #..#   ", "#.#  #..#   ",
    "##    #..#  ", "#     #..#  ", "       #..# ", "        ##  "};

// Row-major, one 32-bit value per character: outline 0xFF000000, fill 0xFFFFFFFF, and everything
// else 0, the same value the custom-cursor path uses for transparent pixels.
std::vector<uint32_t> ArrowPixels()
{
    std::vector<uint32_t> pixels(kArrowWidth * kArrowHeight, 0);
    for (int y = 0; y < kArrowHeight; ++y)
    {
        for (int x = 0; x < kArrowWidth; ++x)
        {
            char c = kArrow[y][x];
            pixels[y * kArrowWidth + x] = c == '#' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0;
        }
    }
    return pixels;
}

void CheckSizeAndMonitor()
{
    DxCheckWindowSize();
    DxCheckWindowMonitor();
}

// When the state turns default processing off, every message that reaches here gets 0.
LRESULT DefaultProcessing(PlatWindow window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (!DxGet(&TDxState::callDefWindowProc))
    {
        return 0;
    }
    // F10 does not open a system menu: the window has none.
    if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && wParam == VK_F10)
    {
        return 0;
    }
    return PlatDefWindowProc(window, message, wParam, lParam);
}

} // namespace

void DxSetWindowClassName(const std::string& className)
{
    // The new name only affects windows created after this call.
    std::lock_guard<std::mutex> guard(gClassNameMutex);
    gClassName = className;
}

GfxResult DxCreateWindow(const char* title, const unsigned char* iconPng, std::size_t iconPngSize,
                         int x, int y)
{
    // Creating a window from inside a device callback is refused outright.
    if (DxGet(&TDxState::insideDeviceCallback))
    {
        return GFX_E_FAIL;
    }
    // Recorded before initialisation so the attempt is known even when a later step fails.
    DxSet(&TDxState::windowCreateCalled, true);
    if (!DxGet(&TDxState::inited))
    {
        // An initialisation that was already attempted and did not finish is not retried.
        if (DxGet(&TDxState::initCalled))
        {
            return GFX_E_FAIL;
        }
        GfxResult hr = DxInit(true, true, nullptr, false);
        if (GfxFailed(hr))
        {
            return hr;
        }
    }
    // A second call after a successful one is a no-op that reports success and creates no new
    // window.
    if (DxGet(&TDxState::focusWindow) != nullptr)
    {
        return GFX_OK;
    }

    // The title is kept for error boxes, cut to 255 UTF-16 units.
    std::u16string wide = Utf8ToWide(TString(title != nullptr ? title : ""));
    if (wide.size() > 255)
    {
        // Unit 254 is the last one kept. If it is a high surrogate, keeping 255 units would split
        // a pair, so only 254 are kept. For example, a 300-unit title with a high surrogate at
        // index 254 is cut to 254 units.
        bool splitsPair = wide[254] >= 0xD800 && wide[254] < 0xDC00;
        wide.resize(splitsPair ? 254 : 255);
    }
    std::string kept = WideToUtf8(wide.c_str()).CStr();
    DxSet(&TDxState::windowTitle, kept);

    PlatWindowDesc desc;
    {
        std::lock_guard<std::mutex> guard(gClassNameMutex);
        desc.className = gClassName;
    }
    desc.title = kept;
    // The client area starts at 640 by 480 and cannot be resized by the user.
    desc.clientWidth = 640;
    desc.clientHeight = 480;
    desc.x = x;
    desc.y = y;
    desc.proc = DxWndProc;
    desc.iconPng = iconPng;
    desc.iconPngSize = iconPngSize;
    desc.resizable = false;
    desc.opengl = true;
    PlatWindow window = PlatCreateWindow(desc);
    if (window == nullptr)
    {
        return GFX_E_FAIL;
    }
    DxSet(&TDxState::windowCreated, true);
    // One window plays all three roles, so clearing them on WM_CLOSE clears every path to it.
    DxSet(&TDxState::focusWindow, window);
    DxSet(&TDxState::fullScreenWindow, window);
    DxSet(&TDxState::windowedWindow, window);
    return GFX_OK;
}

LRESULT DxWndProc(PlatWindow window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // The game's callback sees every message first. If it sets noFurtherProcessing, its result is
    // returned and neither these rules nor the default processing run.
    TDxMessageCallback callback = DxGet(&TDxState::messageFunc);
    if (callback != nullptr)
    {
        bool noFurtherProcessing = false;
        LRESULT result = callback(window, message, wParam, lParam, &noFurtherProcessing,
                                  DxGet(&TDxState::messageContext));
        if (noFurtherProcessing)
        {
            return result;
        }
    }

    switch (message)
    {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
        {
            // One pause for the minimise, undone when a later maximise or restore finds minimized
            // set.
            DxPause(true, true);
            DxSet(&TDxState::minimized, true);
            DxSet(&TDxState::maximized, false);
            break;
        }
        {
            PlatRect client;
            DxGetClientRect(&client);
            // A client area whose top and bottom are both 0 has no height; such size messages
            // change nothing.
            if (client.top == 0 && client.bottom == 0)
            {
                break;
            }
        }
        if (wParam == SIZE_MAXIMIZED)
        {
            if (DxGet(&TDxState::minimized))
            {
                DxPause(false, false);
            }
            DxSet(&TDxState::minimized, false);
            DxSet(&TDxState::maximized, true);
            CheckSizeAndMonitor();
        }
        else if (wParam == SIZE_RESTORED)
        {
            if (DxGet(&TDxState::maximized))
            {
                DxSet(&TDxState::maximized, false);
                CheckSizeAndMonitor();
            }
            else if (DxGet(&TDxState::minimized))
            {
                DxPause(false, false);
                DxSet(&TDxState::minimized, false);
                CheckSizeAndMonitor();
            }
            else if (!DxGet(&TDxState::inSizeMove))
            {
                CheckSizeAndMonitor();
            }
        }
        break;

    case WM_ENTERSIZEMOVE:
        // The guard keeps repeated enter messages from stacking more than one pause.
        if (!DxGet(&TDxState::inSizeMove))
        {
            DxPause(true, true);
        }
        DxSet(&TDxState::inSizeMove, true);
        break;

    case WM_EXITSIZEMOVE:
        // Unpauses only if the matching enter paused, so the counts stay balanced.
        if (DxGet(&TDxState::inSizeMove))
        {
            DxPause(false, false);
        }
        CheckSizeAndMonitor();
        DxSet(&TDxState::inSizeMove, false);
        break;

    case WM_MOUSEMOVE:
        // A mouse move while inSizeMove is still set undoes the size/move pause and clears the
        // flag.
        if (DxGet(&TDxState::inSizeMove))
        {
            DxPause(false, false);
            DxSet(&TDxState::inSizeMove, false);
        }
        // The device cursor is the desktop's pointer itself here, so it needs no moving to
        // the pointer's position; moving it would feed the rounding of the picture's scale
        // back into the pointer and make it creep.
        break;

    case WM_ENTERMENULOOP:
        DxPause(true, true);
        break;

    case WM_EXITMENULOOP:
        DxPause(false, false);
        break;

    case WM_PAINT:
        // Only while the render pass is not drawing and the device objects exist. The window then
        // shows a frame drawn with the time stored by the last pass.
        if (DxGet(&TDxState::renderingPaused) && DxGet(&TDxState::deviceObjectsCreated) &&
            DxGet(&TDxState::deviceObjectsReset))
        {
            GfxDevice* device = DxGetDevice();
            if (device != nullptr)
            {
                if (!DxGet(&TDxState::dialogBoxMode))
                {
                    TDxFrameRenderCallback render = DxGet(&TDxState::frameRenderFunc);
                    if (render != nullptr)
                    {
                        render(device, DxGet(&TDxState::time), DxGet(&TDxState::elapsedTime),
                               DxGet(&TDxState::frameRenderContext));
                    }
                }
                device = DxGetDevice();
                if (device != nullptr)
                {
                    GfxResult hr = device->Present();
                    // Same rule as the render pass: either result marks the device lost.
                    if (hr == GFX_ERR_DEVICELOST || hr == GFX_ERR_DRIVERINTERNALERROR)
                    {
                        DxSetDeviceLost(true);
                    }
                }
            }
        }
        break;

    case WM_GETMINMAXINFO:
        // The window layer keeps the size fixed instead (applied after each device change).
        break;

    case WM_ACTIVATEAPP:
        // Each branch runs only on a real change of the active flag, so repeated messages do not
        // pause or unpause twice.
        if (wParam != 0 && !DxGet(&TDxState::active))
        {
            DxSet(&TDxState::active, true);
            DxEnableXInput(true);
            // Undoes only the pause that a full-screen deactivation took.
            if (DxGet(&TDxState::minimizedWhileFullScreen))
            {
                DxPause(false, false);
                DxSet(&TDxState::minimizedWhileFullScreen, false);
            }
            DxAllowShortcutKeys(DxIsWindowed() ? DxGet(&TDxState::allowShortcutKeysWhenWindowed)
                                               : DxGet(&TDxState::allowShortcutKeysWhenFullScreen));
        }
        else if (wParam == 0 && DxGet(&TDxState::active))
        {
            DxSet(&TDxState::active, false);
            DxEnableXInput(false);
            // Only full screen pauses and frees the cursor while inactive. A windowed game keeps
            // running.
            if (!DxIsWindowed())
            {
                PlatClipCursor(nullptr, nullptr);
                DxPause(true, true);
                DxSet(&TDxState::minimizedWhileFullScreen, true);
            }
            // Keys are always allowed while the game is not active.
            DxAllowShortcutKeys(true);
        }
        break;

    case WM_SETCURSOR:
        // Returning 1 keeps default processing from setting a cursor while full screen and active.
        // The device cursor is shown only if the settings ask for it.
        if (DxGet(&TDxState::active) && !DxIsWindowed())
        {
            GfxDevice* device = DxGetDevice();
            if (device != nullptr && DxGet(&TDxState::showCursorWhenFullScreen))
            {
                device->ShowCursor(true);
            }
            return 1;
        }
        break;

    case WM_NCHITTEST:
        if (!DxIsWindowed())
        {
            // In full screen every point counts as client area, so borders and caption never take
            // part in hits.
            return HTCLIENT;
        }
        break;

    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && DxGet(&TDxState::handleEscape))
        {
            // Sends WM_CLOSE at once, so the window is gone when this returns.
            PlatSendMessage(window, WM_CLOSE, 0, 0);
        }
        else if (wParam == VK_PAUSE && DxGet(&TDxState::handlePause))
        {
            // Pause toggles only the time: it adds a time pause when time runs, else calls
            // DxPause(false, false).
            if (DxGet(&TDxState::timePaused))
            {
                DxPause(false, false);
            }
            else
            {
                DxPause(true, false);
            }
        }
        break;

    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, as system command values require.
        switch (wParam & 0xFFF0)
        {
        case SC_MOVE:
        case SC_SIZE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
            // In full screen, moving, sizing, maximising and the keyboard menu are swallowed with
            // 0.
            if (!DxIsWindowed())
            {
                return 0;
            }
            break;
        default:
            break;
        }
        break;

    case WM_MENUCHAR:
        // MNC_CLOSE in the high word closes the menu in place of the default handling of an
        // unmatched menu key.
        return MNC_CLOSE << 16;

    case WM_POWERBROADCAST:
        if (wParam == PBT_APMQUERYSUSPEND)
        {
            // Suspension is allowed; on resume the frame clock is reset before the next frame
            // reads it.
            return 1;
        }
        if (wParam == PBT_APMRESUMESUSPEND)
        {
            DxGetTimer()->Reset();
            return 1;
        }
        break;

    case WM_CLOSE:
    {
        // The handles are cleared first: destroying the window sends WM_DESTROY, and nothing
        // may reach the window through the state after that.
        DxSet(&TDxState::focusWindow, static_cast<PlatWindow>(nullptr));
        DxSet(&TDxState::fullScreenWindow, static_cast<PlatWindow>(nullptr));
        DxSet(&TDxState::windowedWindow, static_cast<PlatWindow>(nullptr));
        PlatDestroyWindow(window);
        return 0;
    }

    case WM_DESTROY:
        // The WM_QUIT this posts is what ends DxMainLoop.
        PlatPostQuitMessage(0);
        break;

    default:
        break;
    }
    return DefaultProcessing(window, message, wParam, lParam);
}

void DxSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen)
{
    // Both are stored first so that DxSetupCursor applies the new values at once.
    DxSet(&TDxState::showCursorWhenFullScreen, showCursorWhenFullScreen);
    DxSet(&TDxState::clipCursorWhenFullScreen, clipCursorWhenFullScreen);
    DxSetupCursor();
}

void DxSetupCursor()
{
    TDxDeviceSettings settings = DxGetDeviceSettings();
    // Settings with a non-zero apiTag are not the graphics system's own, and the cursor is left
    // alone, as the render pass does.
    if (settings.apiTag != 0)
    {
        return;
    }
    bool windowed = DxIsWindowed();
    GfxDevice* device = DxGetDevice();
    if (device != nullptr && !windowed)
    {
        if (DxGet(&TDxState::showCursorWhenFullScreen))
        {
            // Null selects the built-in arrow before the cursor is shown.
            DxSetDeviceCursor(device, nullptr);
            device->ShowCursor(true);
        }
        else
        {
            device->ShowCursor(false);
        }
    }
    PlatWindow window = DxGet(&TDxState::fullScreenWindow);
    // The cursor is freed when windowed, when clipping is off, or when no window is left;
    // otherwise it is clipped to the full-screen window's client area.
    if (windowed || !DxGet(&TDxState::clipCursorWhenFullScreen) || window == nullptr)
    {
        PlatClipCursor(nullptr, nullptr);
    }
    else
    {
        PlatRect client;
        PlatGetClientRect(window, &client);
        PlatClipCursor(window, &client);
    }
}

GfxResult DxSetDeviceCursor(GfxDevice* device, const TDxCursorImage* cursor)
{
    if (device == nullptr)
    {
        return GFX_E_FAIL;
    }
    // Null picks the built-in arrow with its hotspot at 0, 0, the tip of the arrow.
    if (cursor == nullptr)
    {
        std::vector<uint32_t> pixels = ArrowPixels();
        GfxImageView view;
        view.width = kArrowWidth;
        view.height = kArrowHeight;
        view.pitch = kArrowWidth * 4;
        view.pixels = reinterpret_cast<const uint8_t*>(pixels.data());
        return device->SetCursorProperties(0, 0, view);
    }
    // Rejects empty images and rows shorter than four bytes a pixel, before any row is read.
    if (cursor->pixels == nullptr || cursor->width == 0 || cursor->height == 0 ||
        cursor->pitch < cursor->width * 4)
    {
        return GFX_E_FAIL;
    }
    // Colour pixels become opaque; transparent ones stay fully transparent.
    std::vector<uint32_t> pixels(size_t(cursor->width) * cursor->height);
    for (uint32_t y = 0; y < cursor->height; ++y)
    {
        const uint8_t* row = cursor->pixels + size_t(y) * cursor->pitch;
        for (uint32_t x = 0; x < cursor->width; ++x)
        {
            const uint8_t* p = row + x * 4;
            // Bytes are read as blue, green, red, alpha, one byte each. For example, bytes 0x10
            // 0x20 0x30 0x80 give 0xFF302010, and the same bytes with alpha 0 give 0. Any non-zero
            // alpha becomes fully opaque.
            uint32_t bgr = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            pixels[size_t(y) * cursor->width + x] = p[3] == 0 ? 0 : (bgr | 0xFF000000u);
        }
    }
    GfxImageView view;
    view.width = cursor->width;
    view.height = cursor->height;
    // The copy is packed tightly, whatever pitch the source used. The view only borrows the
    // vector, which is freed when this returns.
    view.pitch = cursor->width * 4;
    view.pixels = reinterpret_cast<const uint8_t*>(pixels.data());
    return device->SetCursorProperties(cursor->hotX, cursor->hotY, view);
}

void DxSetShortcutKeySettings(bool allowWhenFullScreen, bool allowWhenWindowed)
{
    DxSet(&TDxState::allowShortcutKeysWhenFullScreen, allowWhenFullScreen);
    DxSet(&TDxState::allowShortcutKeysWhenWindowed, allowWhenWindowed);
    // Before initialisation only the settings are stored; afterwards the value for the current
    // mode is applied.
    if (DxGet(&TDxState::inited))
    {
        DxAllowShortcutKeys(DxIsWindowed() ? allowWhenWindowed : allowWhenFullScreen);
    }
}

void DxAllowShortcutKeys(bool allow)
{
    DxSet(&TDxState::shortcutKeysAllowed, allow);
    PlatWindow window = DxGet(&TDxState::focusWindow);
    bool grabbed = DxGet(&TDxState::keyboardGrabbed);
    // Releases a grab only if one is held; grabs only when none is held and a window exists.
    if (allow && grabbed)
    {
        PlatSetKeyboardGrab(window, false);
        DxSet(&TDxState::keyboardGrabbed, false);
    }
    else if (!allow && !grabbed && window != nullptr)
    {
        // Records whether the grab took. After a failure the flag stays false, so a later disallow
        // tries again.
        DxSet(&TDxState::keyboardGrabbed, PlatSetKeyboardGrab(window, true));
    }
}

void DxEnableXInput(bool /*enable*/) {}

} // namespace TS50
