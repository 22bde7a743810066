// The few desktop services the device layer needs from the OS layer, in one place, so the
// layer's own code reads the same whichever way the OS layer offers them.
#pragma once

#include "os/window/PlatDefs.h"

#include <cstdint>
#include <string>

namespace TS50
{

// Monotonic counter and its ticks per second.
int64_t DxOsPerformanceCounter();
int64_t DxOsPerformanceFrequency();
void DxOsSleep(uint32_t milliseconds);
// An error box owned by the window (which may be null).
void DxOsShowErrorBox(PlatWindow owner, const std::string& caption, const std::string& text);
// The display the window shows on (0 when unknown).
int32_t DxOsWindowDisplay(PlatWindow window);
// The usable part of a display (desktop minus panels); false when unknown.
bool DxOsDisplayWorkArea(int32_t display, PlatRect* rect);
// Keeps the display from blanking while the game runs full screen.
void DxOsKeepDisplayOn(bool on);
// Confines the pointer to a client rectangle of the window; null frees it.
void DxOsClipCursor(PlatWindow window, const PlatRect* clientRect);
// Keyboard grab: the desktop's own key combinations reach the game, which drops them.
bool DxOsSetKeyboardGrab(PlatWindow window, bool on);

} // namespace TS50
