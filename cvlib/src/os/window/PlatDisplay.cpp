/*
 * Answers questions about displays and window frames by calling SDL's video functions and
 * converting SDL's modes and rectangles into the library's own types. Each query that takes a
 * display index first starts the video system and checks the index through Valid. Failures come
 * back as false, an empty list or string, or a fallback value, never as an SDL error code.
 */
#include "os/window/PlatDisplay.h"

#include "os/window/PlatInternal.h"
#include "os/window/PlatWindowSdl.h"

#include <cstring>

namespace
{
// Starts the video system if needed, then accepts only indices from 0 up to one less than SDL's
// display count; a negative count on error admits none.
bool Valid(int display)
{
    return PlatInitVideo() && display >= 0 && display < SDL_GetNumVideoDisplays();
}

PlatDisplayMode FromSdl(const SDL_DisplayMode& mode)
{
    return PlatDisplayMode{mode.w, mode.h, mode.refresh_rate, PlatBitsPerPixel(mode.format)};
}

// SDL gives width and height but PlatRect keeps right and bottom edges, so x 10, y 20, w 800, h
// 600 becomes left 10, top 20, right 810, bottom 620.
PlatRect FromSdl(const SDL_Rect& r)
{
    return PlatRect{r.x, r.y, r.x + r.w, r.y + r.h};
}

// A frame when the desktop does not report one (no window manager, window not mapped yet).
constexpr PlatFrameMetrics kTypicalFrame{4, 28, 4, 4};
} // namespace

int PlatBitsPerPixel(std::uint32_t format)
{
    // Desktops of 24 colour bits keep their pixels in 32-bit words.
    const int bits = int(SDL_BITSPERPIXEL(format));
    return bits == 24 ? 32 : bits;
}

bool PlatHasDesktop()
{
    if (!PlatInitVideo())
        return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Any non-empty driver hint is taken as a desktop, even a headless driver; only SDL's own
    // choice is checked by name.
    if (asked && *asked)
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

int PlatGetDisplayCount()
{
    return PlatInitVideo() ? SDL_GetNumVideoDisplays() : 0;
}

bool PlatGetDesktopMode(int display, PlatDisplayMode* mode)
{
    SDL_DisplayMode sdl{};
    if (!mode || !Valid(display) || SDL_GetDesktopDisplayMode(display, &sdl) != 0)
        return false;
    *mode = FromSdl(sdl);
    return true;
}

std::vector<PlatDisplayMode> PlatGetDisplayModes(int display)
{
    std::vector<PlatDisplayMode> modes;
    if (!Valid(display))
        return modes;
    // A failed mode read is skipped rather than ending the list.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode sdl{};
        if (SDL_GetDisplayMode(display, i, &sdl) == 0)
            modes.push_back(FromSdl(sdl));
    }
    return modes;
}

bool PlatGetDisplayBounds(int display, PlatRect* bounds)
{
    SDL_Rect r{};
    if (!bounds || !Valid(display) || SDL_GetDisplayBounds(display, &r) != 0)
        return false;
    *bounds = FromSdl(r);
    return true;
}

bool PlatGetDisplayWorkArea(int display, PlatRect* area)
{
    SDL_Rect r{};
    if (!area || !Valid(display) || SDL_GetDisplayUsableBounds(display, &r) != 0)
        return false;
    *area = FromSdl(r);
    return true;
}

std::string PlatGetDisplayName(int display)
{
    const char* name = Valid(display) ? SDL_GetDisplayName(display) : nullptr;
    return name ? name : "";
}

int PlatGetWindowDisplay(PlatWindow window)
{
    SDL_Window* sdl = PlatGetSdlWindow(window);
    return sdl ? SDL_GetWindowDisplayIndex(sdl) : -1;
}

int PlatGetDisplayAtPoint(int x, int y)
{
    const SDL_Point point{x, y};
    // The count is re-read each pass; SDL's rectangle test excludes the right and bottom edges, so
    // a point on a shared edge goes to the display right of or below it.
    for (int i = 0; i < PlatGetDisplayCount(); ++i)
    {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&point, &r))
            return i;
    }
    // Also the answer when there are no displays at all.
    return 0;
}

PlatFrameMetrics PlatGetFrameMetrics(PlatWindow window)
{
    SDL_Window* sdl = PlatGetSdlWindow(window);
    PlatFrameMetrics frame;
    // A reported top of zero counts as no report and gives kTypicalFrame.
    if (sdl &&
        SDL_GetWindowBordersSize(sdl, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
        frame.top > 0)
        return frame;
    return kTypicalFrame;
}
