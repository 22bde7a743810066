#include "os/window/PlatWindow.h"

#include "os/window/PlatDisplay.h"
#include "os/window/PlatInternal.h"
#include "os/window/PlatLog.h"
#include "os/window/PlatWindowSdl.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
std::recursive_mutex g_registryMutex;
std::vector<PlatWindowData*> g_windows;
std::uint64_t g_nextSerial = 1;

std::mutex g_videoMutex;
bool g_videoStarted = false;
std::thread::id g_videoThread;

// Icons are small; anything bigger is refused before memory is taken for it.
constexpr png_uint_32 kMaxIconSide = 1024;

void SetIconFromPng(SDL_Window* sdl, const unsigned char* data, std::size_t size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
    {
        PlatLog("Window icon: not a PNG image (%s)", image.message);
        return;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxIconSide ||
        image.height > kMaxIconSide)
    {
        PlatLog("Window icon: size %ux%u refused", image.width, image.height);
        png_image_free(&image);
        return;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        PlatLog("Window icon: damaged PNG image (%s)", image.message);
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), int(image.width), int(image.height), 32,
                                           int(image.width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(sdl, surface);
    SDL_FreeSurface(surface);
}

PlatWindowData* Live(PlatWindow window)
{
    auto lock = PlatRegistryLock();
    return PlatIsLiveLocked(window) ? window : nullptr;
}

SDL_Window* Sdl(PlatWindow window)
{
    auto lock = PlatRegistryLock();
    return PlatIsLiveLocked(window) ? window->sdl : nullptr;
}

// The frame SDL has learnt from the window manager; none before the window is first shown
// (and none without a window manager).
PlatFrameMetrics KnownFrame(SDL_Window* sdl)
{
    PlatFrameMetrics frame;
    if (SDL_GetWindowBordersSize(sdl, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = PlatFrameMetrics{};
    return frame;
}

// The corner of the window's frame: SDL reports the client area's position.
PlatPoint FrameCorner(SDL_Window* sdl)
{
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    const PlatFrameMetrics frame = KnownFrame(sdl);
    return PlatPoint{x - frame.left, y - frame.top};
}

bool IsShownNormal(SDL_Window* sdl)
{
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_HIDDEN) &&
           !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED));
}

// A window placed by the layer whose frame has left that place was moved by the player: it
// keeps its place from then on. Only a shown window in its normal state tells: full screen,
// minimized and hidden windows report other positions. Until SDL has learnt the frame (just
// after leaving full screen, where the window had none) the reported corner is the client's,
// which lies inside the frame by up to the frame's size: that is no move.
void NoteMoveByPlayer(PlatWindowData* window)
{
    if (!window->autoPlaced || !IsShownNormal(window->sdl))
        return;
    const PlatPoint corner = FrameCorner(window->sdl);
    const int dx = corner.x - window->framePlaced.x;
    const int dy = corner.y - window->framePlaced.y;
    const PlatFrameMetrics known = KnownFrame(window->sdl);
    const bool frameUnknown = known.top == 0 && known.left == 0;
    constexpr int kWidestSide = 16, kTallestTop = 64;
    const bool inFrame = dx >= 0 && dx <= kWidestSide && dy >= 0 && dy <= kTallestTop;
    if ((dx != 0 || dy != 0) && !(frameUnknown && inFrame))
        window->autoPlaced = false;
}

// Where the desktop puts a window with this frame and client size on a display: its frame in
// the middle of the display's work area (the top-left corner inside it when the frame is
// larger). False when the display has no work area.
bool CentredFrameCorner(int display, const PlatFrameMetrics& frame, int clientWidth,
                        int clientHeight, PlatPoint* corner)
{
    SDL_Rect work{};
    if (SDL_GetDisplayUsableBounds(display, &work) != 0)
        return false;
    const int outerWidth = clientWidth + frame.left + frame.right;
    const int outerHeight = clientHeight + frame.top + frame.bottom;
    *corner = PlatPoint{work.x + std::max(0, (work.w - outerWidth) / 2),
                        work.y + std::max(0, (work.h - outerHeight) / 2)};
    return true;
}

// Centres the window for a new client size on its display's work area.
void CentreOnWorkArea(PlatWindowData* window, int clientWidth, int clientHeight)
{
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window->sdl));
    PlatPoint corner;
    if (!CentredFrameCorner(display, PlatGetFrameMetrics(window), clientWidth, clientHeight,
                            &corner))
        return;
    // SDL takes the client's position and takes off the frame it knows. Before the window is
    // first shown it knows none, and the window manager puts the frame's corner at the
    // position asked.
    const PlatFrameMetrics known = KnownFrame(window->sdl);
    SDL_SetWindowPosition(window->sdl, corner.x + known.left, corner.y + known.top);
    window->framePlaced = corner;
}

// Sizes the client area. Limits that would clamp the new size are widened first.
void SetClientSize(SDL_Window* sdl, int width, int height)
{
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    SDL_GetWindowMinimumSize(sdl, &minW, &minH);
    SDL_GetWindowMaximumSize(sdl, &maxW, &maxH);
    if (minW > width || minH > height)
        SDL_SetWindowMinimumSize(sdl, std::min(minW, width), std::min(minH, height));
    if ((maxW && maxW < width) || (maxH && maxH < height))
        SDL_SetWindowMaximumSize(sdl, std::max(maxW, width), std::max(maxH, height));
    SDL_SetWindowSize(sdl, width, height);
}

// A size change by the engine; a window still where the layer placed it is re-centred for
// its new size, as the desktop would have placed it had it been made that size.
void ResizeClient(PlatWindowData* window, int width, int height)
{
    int oldWidth = 0, oldHeight = 0;
    SDL_GetWindowSize(window->sdl, &oldWidth, &oldHeight);
    NoteMoveByPlayer(window);
    SetClientSize(window->sdl, width, height);
    if (window->autoPlaced && (width != oldWidth || height != oldHeight) &&
        !(SDL_GetWindowFlags(window->sdl) &
          (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
        CentreOnWorkArea(window, width, height);
}
} // namespace

std::unique_lock<std::recursive_mutex> PlatRegistryLock()
{
    return std::unique_lock<std::recursive_mutex>(g_registryMutex);
}

bool PlatIsLiveLocked(PlatWindowData* window)
{
    return window && std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

std::vector<PlatWindowData*>& PlatLiveWindowsLocked()
{
    return g_windows;
}

bool PlatInitVideo()
{
    std::lock_guard<std::mutex> lock(g_videoMutex);
    if (g_videoStarted)
    {
        if (g_videoThread == std::this_thread::get_id())
            return true;
        PlatLog("Video system used from a thread other than the one that started it");
        return false;
    }
    // Closing the last window must reach the game as WM_CLOSE, not as a quit; SDL_QUIT then
    // only comes from SIGINT/SIGTERM. A click that activates the window is also a click.
    // The screen saver stays allowed unless the game asks to keep the display on.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        PlatLog("Video system could not start: %s", SDL_GetError());
        return false;
    }
    g_videoStarted = true;
    g_videoThread = std::this_thread::get_id();
    return true;
}

bool PlatIsVideoThread()
{
    std::lock_guard<std::mutex> lock(g_videoMutex);
    return g_videoStarted && g_videoThread == std::this_thread::get_id();
}

SDL_Window* PlatGetSdlWindow(PlatWindow window)
{
    return Sdl(window);
}

PlatWindow PlatWindowFromSdl(SDL_Window* sdl)
{
    if (!sdl)
        return nullptr;
    auto lock = PlatRegistryLock();
    for (PlatWindowData* w : g_windows)
        if (w->sdl == sdl)
            return w;
    return nullptr;
}

PlatWindow PlatCreateWindow(const PlatWindowDesc& desc)
{
    if (!PlatInitVideo())
        return nullptr;
    if (desc.clientWidth <= 0 || desc.clientHeight <= 0)
    {
        PlatLog("Window of class \"%s\": bad client size %dx%d", desc.className.c_str(),
                desc.clientWidth, desc.clientHeight);
        return nullptr;
    }
    if (PlatFindWindow(desc.className))
    {
        PlatLog("Window of class \"%s\" exists already", desc.className.c_str());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.opengl)
    {
        flags |= SDL_WINDOW_OPENGL;
        // A depth buffer in the window lets the graphics device draw straight into it.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    }
    if (desc.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    // SDL centres a window asked at no position on the whole display; the layer centres it on
    // the first display's work area, frame included, and keeps doing so as its size changes.
    // The window is made in that place rather than moved there afterwards: a move still on its
    // way from the X server could otherwise undo a switch to full screen made right after.
    const bool autoPlaced = desc.x == kPlatDefaultPosition && desc.y == kPlatDefaultPosition;
    PlatPoint corner;
    const bool centred =
        autoPlaced && CentredFrameCorner(0, PlatGetFrameMetrics(nullptr), desc.clientWidth,
                                         desc.clientHeight, &corner);
    int x = desc.x == kPlatDefaultPosition ? int(SDL_WINDOWPOS_UNDEFINED) : desc.x;
    int y = desc.y == kPlatDefaultPosition ? int(SDL_WINDOWPOS_UNDEFINED) : desc.y;
    if (centred)
    {
        x = corner.x;
        y = corner.y;
    }
    SDL_Window* sdl =
        SDL_CreateWindow(desc.title.c_str(), x, y, desc.clientWidth, desc.clientHeight, flags);
    if (!sdl)
    {
        PlatLog("Window of class \"%s\" could not be created: %s", desc.className.c_str(),
                SDL_GetError());
        return nullptr;
    }
    if (desc.iconPng && desc.iconPngSize)
        SetIconFromPng(sdl, desc.iconPng, desc.iconPngSize);

    auto* window = new PlatWindowData;
    window->sdl = sdl;
    window->sdlId = SDL_GetWindowID(sdl);
    window->className = desc.className;
    window->proc = desc.proc;
    window->userData = desc.userData;
    window->queue = PlatThreadQueue();
    window->owner = std::this_thread::get_id();
    {
        auto lock = PlatRegistryLock();
        window->serial = g_nextSerial++;
        g_windows.push_back(window);
    }
    window->autoPlaced = autoPlaced;
    window->framePlaced = corner;
    return window;
}

bool PlatDestroyWindow(PlatWindow window)
{
    {
        auto lock = PlatRegistryLock();
        if (!PlatIsLiveLocked(window) || window->destroying)
            return false;
        window->destroying = true;
    }
    PlatSendMessage(window, WM_DESTROY, 0, 0);
    {
        auto lock = PlatRegistryLock();
        g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
    }
    PlatDropMessagesOf(window);
    PlatInputForgetWindow(window);
    SDL_DestroyWindow(window->sdl);
    delete window;
    return true;
}

bool PlatIsWindow(PlatWindow window)
{
    return Live(window) != nullptr;
}

PlatWindow PlatFindWindow(const std::string& className)
{
    auto lock = PlatRegistryLock();
    for (PlatWindowData* w : g_windows)
        if (w->className == className && !w->destroying)
            return w;
    return nullptr;
}

void PlatSetWindowUserData(PlatWindow window, void* data)
{
    auto lock = PlatRegistryLock();
    if (PlatIsLiveLocked(window))
        window->userData = data;
}

void* PlatGetWindowUserData(PlatWindow window)
{
    auto lock = PlatRegistryLock();
    return PlatIsLiveLocked(window) ? window->userData : nullptr;
}

PlatWndProc PlatSetWindowProc(PlatWindow window, PlatWndProc proc)
{
    auto lock = PlatRegistryLock();
    if (!PlatIsLiveLocked(window))
        return nullptr;
    PlatWndProc old = window->proc;
    window->proc = proc;
    return old;
}

bool PlatSetWindowTitle(PlatWindow window, const std::string& title)
{
    SDL_Window* sdl = Sdl(window);
    if (!sdl)
        return false;
    SDL_SetWindowTitle(sdl, title.c_str());
    return true;
}

bool PlatShowWindow(PlatWindow window, int showCommand)
{
    SDL_Window* sdl = Sdl(window);
    if (!sdl)
        return false;
    const bool wasVisible = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) != 0;
    if (showCommand != SW_HIDE)
        if (PlatWindowData* live = Live(window))
            live->everShown = true;
    switch (showCommand)
    {
    case SW_HIDE:
        SDL_HideWindow(sdl);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_ShowWindow(sdl);
        SDL_MinimizeWindow(sdl);
        break;
    case SW_MAXIMIZE:
        SDL_ShowWindow(sdl);
        SDL_MaximizeWindow(sdl);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        SDL_ShowWindow(sdl);
        if (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
            SDL_RestoreWindow(sdl);
        break;
    default:
        SDL_ShowWindow(sdl);
        break;
    }
    return wasVisible;
}

bool PlatSetForegroundWindow(PlatWindow window)
{
    SDL_Window* sdl = Sdl(window);
    if (!sdl)
        return false;
    SDL_RaiseWindow(sdl);
    return true;
}

bool PlatIsWindowVisible(PlatWindow window)
{
    SDL_Window* sdl = Sdl(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) &&
           !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
}

bool PlatIsMinimized(PlatWindow window)
{
    SDL_Window* sdl = Sdl(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED);
}

bool PlatIsMaximized(PlatWindow window)
{
    SDL_Window* sdl = Sdl(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED);
}

bool PlatGetClientRect(PlatWindow window, PlatRect* rect)
{
    SDL_Window* sdl = Sdl(window);
    if (!sdl || !rect)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    *rect = PlatRect{0, 0, w, h};
    return true;
}

bool PlatGetWindowRect(PlatWindow window, PlatRect* rect)
{
    SDL_Window* sdl = Sdl(window);
    if (!sdl || !rect)
        return false;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0; // no frame reported (no window manager)
    *rect = PlatRect{x - left, y - top, x + w + right, y + h + bottom};
    return true;
}

bool PlatClientToScreen(PlatWindow window, PlatPoint* point)
{
    SDL_Window* sdl = Sdl(window);
    if (!sdl || !point)
        return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    point->x += x;
    point->y += y;
    return true;
}

bool PlatSetWindowPosition(PlatWindow window, int x, int y)
{
    PlatWindowData* live = Live(window);
    if (!live)
        return false;
    // The engine placed the window itself: its place is the engine's from now on.
    live->autoPlaced = false;
    SDL_SetWindowPosition(live->sdl, x, y);
    return true;
}

bool PlatSetClientSize(PlatWindow window, int width, int height)
{
    PlatWindowData* live = Live(window);
    if (!live || width <= 0 || height <= 0)
        return false;
    ResizeClient(live, width, height);
    return true;
}

bool PlatSetClientSizeLimits(PlatWindow window, int minWidth, int minHeight, int maxWidth,
                             int maxHeight)
{
    PlatWindowData* live = Live(window);
    if (!live || minWidth < 0 || minHeight < 0 || maxWidth < 0 || maxHeight < 0)
        return false;
    SDL_Window* sdl = live->sdl;
    const bool fixed =
        minWidth > 0 && minWidth == maxWidth && minHeight > 0 && minHeight == maxHeight;
    SDL_SetWindowResizable(sdl, fixed ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowMinimumSize(sdl, std::max(minWidth, 1), std::max(minHeight, 1));
    // SDL treats 0 as "no maximum" only through its own default; a large value does the same.
    SDL_SetWindowMaximumSize(sdl, maxWidth ? maxWidth : 16384, maxHeight ? maxHeight : 16384);
    if (fixed)
        ResizeClient(live, minWidth, minHeight);
    return true;
}

bool PlatSetWindowTopmost(PlatWindow window, bool topmost)
{
    SDL_Window* sdl = Sdl(window);
    if (!sdl)
        return false;
    SDL_SetWindowAlwaysOnTop(sdl, topmost ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool PlatIsWindowTopmost(PlatWindow window)
{
    SDL_Window* sdl = Sdl(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_ALWAYS_ON_TOP);
}

bool PlatGetWindowPlacement(PlatWindow window, PlatWindowPlacement* placement)
{
    PlatWindowData* live = Live(window);
    if (!live || !placement)
        return false;
    // Taken before full screen: the last moment the window's own place can be read.
    NoteMoveByPlayer(live);
    SDL_Window* sdl = live->sdl;
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    placement->showCommand = (flags & SDL_WINDOW_MINIMIZED)   ? SW_SHOWMINIMIZED
                             : (flags & SDL_WINDOW_MAXIMIZED) ? SW_SHOWMAXIMIZED
                                                              : SW_SHOWNORMAL;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    placement->normal = PlatRect{x, y, x + w, y + h};
    placement->topmost = (flags & SDL_WINDOW_ALWAYS_ON_TOP) != 0;
    return true;
}

bool PlatSetWindowPlacement(PlatWindow window, const PlatWindowPlacement& placement)
{
    PlatWindowData* live = Live(window);
    if (!live)
        return false;
    SDL_Window* sdl = live->sdl;
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP)
        SDL_SetWindowFullscreen(sdl, 0);
    if (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
        SDL_RestoreWindow(sdl);
    if (placement.normal.Width() > 0 && placement.normal.Height() > 0)
    {
        // The position read now is still the full-screen one: it tells nothing of the player.
        SetClientSize(sdl, placement.normal.Width(), placement.normal.Height());
        if (live->autoPlaced)
            CentreOnWorkArea(live, placement.normal.Width(), placement.normal.Height());
        else
            SDL_SetWindowPosition(sdl, placement.normal.left, placement.normal.top);
    }
    SDL_SetWindowAlwaysOnTop(sdl, placement.topmost ? SDL_TRUE : SDL_FALSE);
    if (placement.showCommand == SW_SHOWMINIMIZED)
        SDL_MinimizeWindow(sdl);
    else if (placement.showCommand == SW_SHOWMAXIMIZED)
        SDL_MaximizeWindow(sdl);
    return true;
}

bool PlatSetDesktopFullscreen(PlatWindow window, int display, bool on)
{
    PlatWindowData* live = Live(window);
    if (!live)
        return false;
    SDL_Window* sdl = live->sdl;
    if (!on)
        return SDL_SetWindowFullscreen(sdl, 0) == 0;
    NoteMoveByPlayer(live);
    if (display < 0 || display >= SDL_GetNumVideoDisplays())
    {
        PlatLog("Full screen: no display %d", display);
        return false;
    }
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(display, &bounds);
    if (!live->everShown)
    {
        // A window never shown goes full screen only once it is shown, and would be mapped at
        // its windowed size first (a small window flashing in the corner): it takes the
        // display's place and size before, so that it is mapped as it will stay. A window
        // shown before keeps its windowed place and size for the way back.
        SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
        SDL_SetWindowSize(sdl, bounds.w, bounds.h);
    }
    else if (SDL_GetWindowDisplayIndex(sdl) != display)
        SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
    if (SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    {
        PlatLog("Full screen refused: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool PlatIsDesktopFullscreen(PlatWindow window)
{
    SDL_Window* sdl = Sdl(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                      SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool PlatInvalidateWindow(PlatWindow window)
{
    auto lock = PlatRegistryLock();
    if (!PlatIsLiveLocked(window))
        return false;
    window->paintDue = true;
    return true;
}

void PlatSetClientPointMapper(PlatWindow window, PlatPointMapper mapper, void* context)
{
    auto lock = PlatRegistryLock();
    if (!PlatIsLiveLocked(window))
        return;
    window->mapper = mapper;
    window->mapperContext = context;
}
