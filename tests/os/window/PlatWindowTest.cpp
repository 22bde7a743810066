#include "os/window/PlatWindow.h"
#include "os/window/PlatDisplay.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatWindowSdl.h"

#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Seen
{
    std::uint32_t message;
    WPARAM wParam;
};
std::vector<Seen> g_seen;

LRESULT RecordingProc(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({message, wParam});
    if (message == WM_DESTROY)
        PlatPostQuitMessage(7);
    return PlatDefWindowProc(window, message, wParam, lParam);
}

// Pumps the messages until the predicate holds; the X server answers asynchronously.
template <class Pred> bool PumpUntil(Pred pred)
{
    return TS50::test::WaitUntil(pred,
                                 []
                                 {
                                     PlatMsg msg;
                                     while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
                                         PlatDispatchMessage(&msg);
                                 });
}

PlatWindowDesc Desc(const char* cls)
{
    PlatWindowDesc desc;
    desc.className = cls;
    desc.title = "Test window";
    desc.clientWidth = 320;
    desc.clientHeight = 200;
    desc.proc = RecordingProc;
    return desc;
}
} // namespace

TEST(PlatWindow, LifecycleFromHiddenToClosed)
{
    g_seen.clear();
    PlatWindow window = PlatCreateWindow(Desc("lifecycle"));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(PlatGetSdlWindow(window), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(PlatGetSdlWindow(window)) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(PlatWindowFromSdl(PlatGetSdlWindow(window)), window);
    EXPECT_FALSE(PlatIsWindowVisible(window));
    EXPECT_EQ(PlatFindWindow("lifecycle"), window);
    // One window per class.
    EXPECT_EQ(PlatCreateWindow(Desc("lifecycle")), nullptr);

    EXPECT_FALSE(PlatShowWindow(window, SW_SHOW));
    EXPECT_TRUE(PlatIsWindowVisible(window));
    PlatRect rect;
    ASSERT_TRUE(PlatGetClientRect(window, &rect));
    EXPECT_EQ(rect.Width(), 320);
    EXPECT_EQ(rect.Height(), 200);

    EXPECT_TRUE(PlatSetClientSize(window, 400, 300));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            PlatGetClientRect(window, &rect);
            return rect.Width() == 400 && rect.Height() == 300;
        }));

    // The close button: WM_CLOSE, which the default procedure answers by destroying the
    // window; WM_DESTROY posts the quit, and the quit carries its exit code.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(PlatGetSdlWindow(window));
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    bool quit = false;
    int exitCode = -1;
    TS50::test::WaitUntil([&] { return quit; },
                          [&]
                          {
                              PlatMsg msg;
                              while (!quit && PlatPeekMessage(&msg, nullptr, PM_REMOVE))
                              {
                                  if (msg.message == WM_QUIT)
                                  {
                                      quit = true;
                                      exitCode = int(msg.wParam);
                                  }
                                  else
                                  {
                                      PlatDispatchMessage(&msg);
                                  }
                              }
                          });
    ASSERT_TRUE(quit);
    EXPECT_EQ(exitCode, 7);
    EXPECT_FALSE(PlatIsWindow(window));
    std::vector<std::uint32_t> order;
    for (const Seen& s : g_seen)
        if (s.message == WM_CLOSE || s.message == WM_DESTROY)
            order.push_back(s.message);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{WM_CLOSE, WM_DESTROY}));
    // The class is free again.
    PlatWindow again = PlatCreateWindow(Desc("lifecycle"));
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(PlatDestroyWindow(again));
    EXPECT_FALSE(PlatDestroyWindow(again));
}

TEST(PlatWindow, DesktopFullscreenAndBack)
{
    PlatWindow window = PlatCreateWindow(Desc("fullscreen"));
    ASSERT_NE(window, nullptr);
    PlatShowWindow(window, SW_SHOW);
    PlatWindowPlacement saved;
    ASSERT_TRUE(PlatGetWindowPlacement(window, &saved));

    ASSERT_TRUE(PlatSetDesktopFullscreen(window, 0, true));
    EXPECT_TRUE(PlatIsDesktopFullscreen(window));
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    PlatRect rect;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            PlatGetClientRect(window, &rect);
            return rect.Width() == bounds.w && rect.Height() == bounds.h;
        }))
        << rect.Width() << "x" << rect.Height();

    ASSERT_TRUE(PlatSetWindowPlacement(window, saved));
    EXPECT_FALSE(PlatIsDesktopFullscreen(window));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            PlatGetClientRect(window, &rect);
            return rect.Width() == 320 && rect.Height() == 200;
        }))
        << rect.Width() << "x" << rect.Height();
    EXPECT_FALSE(PlatSetDesktopFullscreen(window, 99, true));
    PlatDestroyWindow(window);
}

// A window made full screen while still hidden already has the display's size when it is
// first shown: it is never mapped at its windowed size before the switch.
TEST(PlatWindow, AHiddenWindowGoesFullScreenAtTheDisplaysSize)
{
    PlatWindow window = PlatCreateWindow(Desc("hiddenfullscreen"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PlatSetDesktopFullscreen(window, 0, true));
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    PlatRect rect;
    ASSERT_TRUE(PlatGetClientRect(window, &rect));
    EXPECT_EQ(rect.Width(), bounds.w);
    EXPECT_EQ(rect.Height(), bounds.h);
    PlatDestroyWindow(window);
}

namespace
{
// Where the client area of a window at the default position belongs: its frame (as the layer
// reckons it) in the middle of the display's work area.
PlatPoint CentredClient(PlatWindow window, int width, int height)
{
    PlatRect work;
    EXPECT_TRUE(PlatGetDisplayWorkArea(0, &work));
    PlatFrameMetrics frame = PlatGetFrameMetrics(window);
    int outerWidth = width + frame.left + frame.right;
    int outerHeight = height + frame.top + frame.bottom;
    return PlatPoint{work.left + (work.Width() - outerWidth) / 2,
                     work.top + (work.Height() - outerHeight) / 2};
}

PlatPoint ClientOrigin(PlatWindow window)
{
    PlatPoint origin;
    PlatClientToScreen(window, &origin);
    return origin;
}

bool SamePoint(PlatPoint a, PlatPoint b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

// The desktop places a new window for the size it is made with; the engine makes its window
// first and sizes it afterwards, so the layer places it again for each new size until the
// player has moved it.
TEST(PlatWindow, ADefaultPlacedWindowIsCentredForEachSizeUntilThePlayerMovesIt)
{
    PlatWindow window = PlatCreateWindow(Desc("centred"));
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = PlatGetSdlWindow(window);
    // Without a window manager the frame the layer reckons with is the typical one, so the
    // client area sits at the frame's corner.
    EXPECT_TRUE(SamePoint(ClientOrigin(window), CentredClient(window, 320, 200)));

    ASSERT_TRUE(PlatSetClientSize(window, 800, 600));
    EXPECT_TRUE(SamePoint(ClientOrigin(window), CentredClient(window, 800, 600)));
    PlatShowWindow(window, SW_SHOW);
    ASSERT_TRUE(PlatSetClientSize(window, 640, 480));
    EXPECT_TRUE(PumpUntil(
        [&] { return SamePoint(ClientOrigin(window), CentredClient(window, 640, 480)); }));

    // A full-screen round trip keeps it centred.
    PlatWindowPlacement saved;
    ASSERT_TRUE(PlatGetWindowPlacement(window, &saved));
    ASSERT_TRUE(PlatSetDesktopFullscreen(window, 0, true));
    PumpUntil([&] { return SamePoint(ClientOrigin(window), PlatPoint{0, 0}); });
    ASSERT_TRUE(PlatSetWindowPlacement(window, saved));
    ASSERT_TRUE(PlatSetClientSize(window, 700, 500));
    EXPECT_TRUE(PumpUntil(
        [&] { return SamePoint(ClientOrigin(window), CentredClient(window, 700, 500)); }));

    // Moved by the player (not through the layer): the window keeps its place from now on,
    // whatever the engine does to its size or form.
    SDL_SetWindowPosition(sdl, 40, 30);
    ASSERT_TRUE(PumpUntil([&] { return SamePoint(ClientOrigin(window), PlatPoint{40, 30}); }));
    ASSERT_TRUE(PlatSetClientSize(window, 500, 400));
    ASSERT_TRUE(PlatGetWindowPlacement(window, &saved));
    ASSERT_TRUE(PlatSetDesktopFullscreen(window, 0, true));
    PumpUntil([&] { return SamePoint(ClientOrigin(window), PlatPoint{0, 0}); });
    ASSERT_TRUE(PlatSetWindowPlacement(window, saved));
    ASSERT_TRUE(PlatSetClientSize(window, 600, 450));
    EXPECT_TRUE(PumpUntil([&] { return SamePoint(ClientOrigin(window), PlatPoint{40, 30}); }));
    PlatDestroyWindow(window);
}

TEST(PlatWindow, AWindowPlacedByTheEngineKeepsItsPlaceWhenSized)
{
    // Made at a position, or moved through the layer: the engine's placement holds.
    PlatWindowDesc desc = Desc("placed");
    desc.x = 50;
    desc.y = 60;
    PlatWindow made = PlatCreateWindow(desc);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(PlatSetClientSize(made, 640, 480));
    EXPECT_TRUE(SamePoint(ClientOrigin(made), PlatPoint{50, 60}));
    PlatDestroyWindow(made);

    PlatWindow moved = PlatCreateWindow(Desc("placed"));
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(PlatSetWindowPosition(moved, 70, 80));
    ASSERT_TRUE(PlatSetClientSize(moved, 640, 480));
    EXPECT_TRUE(SamePoint(ClientOrigin(moved), PlatPoint{70, 80}));
    PlatDestroyWindow(moved);
}
