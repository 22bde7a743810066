// Input state of the window layer: keys, cursor, capture, clip, mouse tracking, focus.
// Main thread only (the thread that pumps the video system), except PlatGetCursorPos.
#pragma once

#include "os/window/PlatDefs.h"

// True while the key or mouse button is down, as of the last translated input message.
// VK_SHIFT, VK_CONTROL and VK_MENU follow the modifier state of the keyboard.
bool PlatIsKeyDown(int virtualKey);

// Cursor position in the window's client coordinates, mapped like mouse messages.
bool PlatGetCursorPos(PlatWindow window, PlatPoint* point);
// Moves the cursor to a client position of the window.
bool PlatSetCursorPos(PlatWindow window, int x, int y);

// Mouse capture: the window keeps receiving mouse messages while the pointer is outside it.
// Both return the window that had the capture before.
PlatWindow PlatSetCapture(PlatWindow window);
PlatWindow PlatReleaseCapture();
PlatWindow PlatGetCapture();

// Confines the pointer to a client rectangle of the window; a null rectangle frees it, and a
// null window frees it wherever it is confined. A rectangle that is the whole client area
// follows the window's size from then on.
bool PlatClipCursor(PlatWindow window, const PlatRect* clientRect);

// Arms WM_MOUSEHOVER (TME_HOVER: the pointer rests for hoverMs within a 4x4 pixel square;
// HOVER_DEFAULT is 400 ms) and WM_MOUSELEAVE (TME_LEAVE: the pointer leaves the window).
// Each fires once, then must be armed again; a leave disarms both. TME_CANCEL disarms.
bool PlatTrackMouseEvent(PlatWindow window, unsigned flags, unsigned hoverMs);

// Keyboard focus; returns the window that had it before.
PlatWindow PlatSetFocus(PlatWindow window);
PlatWindow PlatGetFocus();

// Keyboard grab: system key combinations reach the game and the left and right system
// (logo) keys are swallowed while it is on.
bool PlatSetKeyboardGrab(PlatWindow window, bool on);
