// The device window, its window procedure, the device cursor and the system keys.
//
// The window procedure first offers every message to the engine's message callback; what
// the engine leaves alone it handles to keep the device and the frame clock in step with
// the window: pausing while minimized, resizing the back buffer, following the window to
// another display, presenting while paused, and the cursor and key rules of full screen.
#pragma once

#include "os/gfx/GfxDevice.h"
#include "os/window/PlatWindow.h"

#include <cstddef>
#include <string>

namespace TS50
{

// The class name of the device window (the platform object's name ending in "_WNDCLASS");
// a second window of the same class is refused by the window layer.
void DxSetWindowClassName(const std::string& className);

// Creates the hidden device window with a 640x480 client area; the first device change
// shows it. Nothing is created twice. Title in UTF-8; the icon is an optional PNG image.
GfxResult DxCreateWindow(const char* title, const unsigned char* iconPng = nullptr,
                         std::size_t iconPngSize = 0, int x = kPlatDefaultPosition,
                         int y = kPlatDefaultPosition);

LRESULT DxWndProc(PlatWindow window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Stores both switches and applies the cursor set-up.
void DxSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);
// Applies the cursor switches: in full screen the device cursor shows (or not) and the
// pointer is confined to the window (or not); windowed, the pointer is free.
void DxSetupCursor();

// A cursor image: 32-bit pixels (B, G, R, A in memory), rows pitch bytes apart, and the hot
// spot. Colour pixels are drawn opaque, pixels with alpha 0 are transparent.
struct TDxCursorImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    const uint8_t* pixels = nullptr;
    uint32_t hotX = 0;
    uint32_t hotY = 0;
};
// Sets the device cursor from an image; null gives the window's own cursor, the arrow.
GfxResult DxSetDeviceCursor(GfxDevice* device, const TDxCursorImage* cursor);

// Stores both switches; once inited, applies the one for the current mode.
void DxSetShortcutKeySettings(bool allowWhenFullScreen, bool allowWhenWindowed);
// Disallowed shortcut keys: the keyboard is grabbed, so the desktop's own keys (the Windows
// keys) reach the game instead of the desktop, which drops them. The accessibility hot keys
// have no counterpart here.
void DxAllowShortcutKeys(bool allow);
// Game controllers follow the focus elsewhere; nothing to switch here.
void DxEnableXInput(bool enable);

} // namespace TS50
