// Top-level windows of the window layer.
//
// A window belongs to the thread that created it (the main thread: the video system is
// initialised and pumped there). Its messages arrive through that thread's queue
// (PlatMessage.h) and reach its window procedure through PlatDispatchMessage.
#pragma once

#include "os/window/PlatDefs.h"

#include <cstddef>
#include <string>

// The default position: where the desktop would put a window of its size. The layer centres
// such a window's frame on its display's work area, and centres it again whenever its size
// changes through the layer, until the player moves it; from then on it keeps its place.
constexpr int kPlatDefaultPosition = -0x7FFF;

struct PlatWindowDesc
{
    // Only one window of a class may exist at a time.
    std::string className;
    std::string title;
    int clientWidth = 640;
    int clientHeight = 480;
    int x = kPlatDefaultPosition;
    int y = kPlatDefaultPosition;
    PlatWndProc proc = nullptr; // null: PlatDefWindowProc
    void* userData = nullptr;
    // Optional icon: a PNG image held in memory.
    const unsigned char* iconPng = nullptr;
    std::size_t iconPngSize = 0;
    bool resizable = false;
    bool opengl = true; // the graphics layer draws into it with OpenGL
};

// Creates the window hidden. Null (and a log line) when the video system cannot start, a
// window of the class exists already, or the system refuses the window.
PlatWindow PlatCreateWindow(const PlatWindowDesc& desc);
// Sends WM_DESTROY to the window procedure, then destroys the window and drops its queued
// messages and timers. False for a window that does not exist (or is being destroyed).
bool PlatDestroyWindow(PlatWindow window);
bool PlatIsWindow(PlatWindow window);
PlatWindow PlatFindWindow(const std::string& className);

void PlatSetWindowUserData(PlatWindow window, void* data);
void* PlatGetWindowUserData(PlatWindow window);
// Replaces the window procedure; returns the previous one.
PlatWndProc PlatSetWindowProc(PlatWindow window, PlatWndProc proc);
bool PlatSetWindowTitle(PlatWindow window, const std::string& title);

// Show commands SW_*; returns whether the window was visible before.
bool PlatShowWindow(PlatWindow window, int showCommand);
// Brings the window to the front and gives it the keyboard focus.
bool PlatSetForegroundWindow(PlatWindow window);
bool PlatIsWindowVisible(PlatWindow window);
bool PlatIsMinimized(PlatWindow window);
bool PlatIsMaximized(PlatWindow window);

// Client rectangle: origin 0,0 and the client size.
bool PlatGetClientRect(PlatWindow window, PlatRect* rect);
// Outer rectangle on the desktop, frame included (when the desktop reports the frame).
bool PlatGetWindowRect(PlatWindow window, PlatRect* rect);
bool PlatClientToScreen(PlatWindow window, PlatPoint* point);
// Moves the client area's origin to a desktop position; the window is no longer at the
// default position.
bool PlatSetWindowPosition(PlatWindow window, int x, int y);
// Sizes the client area (a window at the default position is centred again).
bool PlatSetClientSize(PlatWindow window, int width, int height);
// Limits of the client size the user can give the window; 0 means no limit. Equal minimum
// and maximum fix the size: the window is made non-resizable at that size.
bool PlatSetClientSizeLimits(PlatWindow window, int minWidth, int minHeight, int maxWidth,
                             int maxHeight);
bool PlatSetWindowTopmost(PlatWindow window, bool topmost);
bool PlatIsWindowTopmost(PlatWindow window);

// What is saved before full screen and restored after it.
struct PlatWindowPlacement
{
    int showCommand = SW_SHOWNORMAL; // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
    PlatRect normal;                 // client area on the desktop when neither state applies
    bool topmost = false;
};
bool PlatGetWindowPlacement(PlatWindow window, PlatWindowPlacement* placement);
// Restores the form, size and place; a window still at the default position is centred for
// the size instead of put back at the coordinates saved.
bool PlatSetWindowPlacement(PlatWindow window, const PlatWindowPlacement& placement);

// Desktop full screen: the window covers the whole display at the desktop's mode.
bool PlatSetDesktopFullscreen(PlatWindow window, int display, bool on);
bool PlatIsDesktopFullscreen(PlatWindow window);

// Marks the window for a WM_PAINT.
bool PlatInvalidateWindow(PlatWindow window);

// Maps client coordinates to the coordinates the game draws in (the graphics layer scales
// the picture in full screen). Applied to every mouse message and to PlatGetCursorPos.
using PlatPointMapper = void (*)(void* context, int* x, int* y);
void PlatSetClientPointMapper(PlatWindow window, PlatPointMapper mapper, void* context);
