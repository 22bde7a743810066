// Displays of the desktop. Main thread only.
#pragma once

#include "os/window/PlatDefs.h"

#include <string>
#include <vector>

struct PlatDisplayMode
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
    int bitsPerPixel = 0; // 32 for the usual 8-bit-per-channel desktops
};

// Whether windows reach a desktop: false when the video system cannot start, or when it fell
// back by itself to drawing off screen because no desktop answered (a driver the user names
// is taken as it is).
bool PlatHasDesktop();
int PlatGetDisplayCount();
bool PlatGetDesktopMode(int display, PlatDisplayMode* mode);
// Every full-screen mode of the display, largest first; empty for an unknown display.
std::vector<PlatDisplayMode> PlatGetDisplayModes(int display);
bool PlatGetDisplayBounds(int display, PlatRect* bounds);
// The bounds less the desktop's panels and docks.
bool PlatGetDisplayWorkArea(int display, PlatRect* area);
std::string PlatGetDisplayName(int display);
// The display that shows most of the window; -1 for no window.
int PlatGetWindowDisplay(PlatWindow window);
// The display that holds the desktop point; the first display when none does.
int PlatGetDisplayAtPoint(int x, int y);

// Size of a window frame around the client area (caption included in the top).
struct PlatFrameMetrics
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The frame of the window when the desktop reports it, else a typical desktop frame.
PlatFrameMetrics PlatGetFrameMetrics(PlatWindow window);
