/*
 * Keeps the cursor state in file-level variables: the cursor set last, whether one has been set,
 * and whether the cursor is shown. Every change ends in Apply, which hands SDL the cursor in force
 * and the show state. A null current cursor hides the pointer even while shown is true. Created
 * cursors are heap objects wrapping an SDL cursor; the arrow lives in a static and is made on
 * first use.
 */
#include "os/window/PlatCursor.h"

#include "os/window/PlatLog.h"
#include "os/window/PlatWindowSdl.h"

#include <vector>

struct PlatCursorData
{
    SDL_Cursor* sdl = nullptr;
};

namespace
{
constexpr int kMaxCursorSide = 256;

PlatCursorData g_arrow;
PlatCursor g_current = nullptr;
bool g_currentSet = false; // false: the arrow, before anything was set
bool g_shown = true;

void Apply()
{
    PlatCursor current = g_currentSet ? g_current : PlatGetArrowCursor();
    if (current && current->sdl)
        SDL_SetCursor(current->sdl);
    SDL_ShowCursor(g_shown && current ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace

PlatCursor PlatCreateColorCursor(const std::uint32_t* pixels, int width, int height, int hotX,
                                 int hotY)
{
    if (!pixels || width < 1 || height < 1 || width > kMaxCursorSide || height > kMaxCursorSide ||
        hotX < 0 || hotY < 0 || hotX >= width || hotY >= height)
    {
        PlatLog("Cursor %dx%d with hot spot %d,%d refused", width, height, hotX, hotY);
        return nullptr;
    }
    if (!PlatInitVideo())
        return nullptr;
    // The surface reads the pixels from this copy and is freed before the copy goes out of scope.
    // The pitch is width times 4 bytes, so a 32-pixel row is 128 bytes.
    std::vector<std::uint32_t> copy(pixels, pixels + std::size_t(width) * std::size_t(height));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    SDL_Cursor* sdl = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!sdl)
    {
        PlatLog("Cursor could not be created: %s", SDL_GetError());
        return nullptr;
    }
    return new PlatCursorData{sdl};
}

PlatCursor PlatGetArrowCursor()
{
    // A failed creation is tried again on a later call; the same static object is returned every
    // time.
    if (!g_arrow.sdl && PlatInitVideo())
        g_arrow.sdl = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    return &g_arrow;
}

void PlatDestroyCursor(PlatCursor cursor)
{
    if (!cursor || cursor == &g_arrow)
        return;
    // The arrow is put in force first, so a freed SDL cursor is never left current.
    if (g_currentSet && g_current == cursor)
    {
        g_current = PlatGetArrowCursor();
        Apply();
    }
    SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

PlatCursor PlatSetCursor(PlatCursor cursor)
{
    PlatCursor previous = g_currentSet ? g_current : PlatGetArrowCursor();
    g_current = cursor;
    g_currentSet = true;
    Apply();
    return previous;
}

bool PlatShowCursor(bool show)
{
    const bool previous = g_shown;
    g_shown = show;
    if (PlatInitVideo())
        Apply();
    return previous;
}
