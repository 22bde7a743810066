// The game window on desktops of several sizes managed by a window manager, as a player first
// sees it. Each test runs its own virtual X server and window manager, so that the screen size
// is the test's and the window gets a real frame.

#include "GameProgram.h"
#include "XDesktop.h"

#include <cstdlib>

namespace
{

using Box = TXBox;

bool Inside(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

using Screen = TScreenSize;

class WindowPlacementTest : public GameProgramTest, public testing::WithParamInterface<Screen>
{
protected:
    void SetUp() override
    {
        GameProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        StartDesktop(GetParam());
    }

    // A virtual X server of the given size, and a window manager on it.
    void StartDesktop(const Screen& screen)
    {
        ASSERT_TRUE(mDesktop.Start(screen.width, screen.height, mRoot + "/wm"));
        mScreen = mDesktop.Screen();
        OpenDisplay(mDesktop.Name());
    }

    // The window with its frame: the window manager's frame is the ancestor that is a child
    // of the root window.
    Box OuterBox(Window client)
    {
        Window top = client;
        for (;;)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(mDisplay, top, &root, &parent, &children, &count))
                return Box{};
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            top = parent;
        }
        XWindowAttributes a;
        if (!XGetWindowAttributes(mDisplay, top, &a))
            return Box{};
        return Box{a.x, a.y, a.x + a.width + 2 * a.border_width,
                   a.y + a.height + 2 * a.border_width};
    }

    Box ClientBox(Window client) { return mDesktop.ClientBox(client); }

    bool IsFullScreen(Window client) { return ClientBox(client) == mScreen; }

    bool IsWindowed(Window client)
    {
        Box box = ClientBox(client);
        return box.right - box.left == 1024 && box.bottom - box.top == 768;
    }

    // Waits until the window is in the state asked and its frame has stayed where it is for a
    // moment (the window manager answers asynchronously); returns the frame.
    template <class State> Box SettledBox(Window client, State state)
    {
        Box last;
        int sameFor = 0;
        bool settled = WaitFor(
            [&]
            {
                Box now = OuterBox(client);
                sameFor = state() && now == last ? sameFor + 1 : 0;
                last = now;
                return sameFor >= 25;
            });
        EXPECT_TRUE(settled) << "window did not settle: " << last;
        return last;
    }

    // Waits until the window is in the state asked with its frame's corner where it was
    // before (the frame's decorations may change with the window's state, its place may not);
    // returns the frame as last seen.
    template <class State> Box BoxBackAt(Window client, const Box& before, State state)
    {
        Box now;
        bool back = WaitFor(
            [&]
            {
                now = OuterBox(client);
                return state() && now.left == before.left && now.top == before.top;
            });
        EXPECT_TRUE(back) << "frame at " << now << ", before at " << before;
        return now;
    }

    // Alt+Enter typed on the keyboard, into the game window once it has the focus.
    void PressAltEnter(Window client)
    {
        EXPECT_TRUE(mDesktop.WaitForFocus(client)) << "the game window did not get the focus";
        mDesktop.Tap(XK_Return, XK_Alt_L);
    }

    // Whether the game's window fits this screen beside the frame (otherwise it starts in
    // full screen and stays there).
    bool FitsWindowed() const { return mScreen.right > 1100 && mScreen.bottom > 850; }

    TXDesktop mDesktop;
    Box mScreen;
};

TEST_P(WindowPlacementTest, TheWindowLiesOnTheScreenAfterStartAndAfterAFullScreenRoundTrip)
{
    pid_t game = Start();
    Window client = FindGameWindow(game);
    ASSERT_NE(client, 0u);
    auto startState = [&] { return FitsWindowed() ? IsWindowed(client) : IsFullScreen(client); };
    Box started = SettledBox(client, startState);
    EXPECT_TRUE(Inside(started, mScreen)) << started;

    if (FitsWindowed())
    {
        PressAltEnter(client);
        EXPECT_TRUE(WaitFor([&] { return IsFullScreen(client); }));
    }
    PressAltEnter(client);
    // The round trip puts the window back where it was.
    Box back = BoxBackAt(client, started, startState);
    EXPECT_TRUE(Inside(back, mScreen)) << back;
    EXPECT_TRUE(IsRunning(game));
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacementTest,
                         testing::Values(Screen{1280, 1024}, Screen{1920, 1080}, Screen{1024, 768}),
                         ScreenSizeName);

class FirstStartTest : public WindowPlacementTest
{
};

// Until a player has chosen, the game fills the screen, even where its window would fit.
TEST_P(FirstStartTest, AFirstStartFillsTheScreen)
{
    std::filesystem::remove_all(mRoot + "/data");
    pid_t game = Start();
    Window client = FindGameWindow(game);
    ASSERT_NE(client, 0u);
    Box started = SettledBox(client, [&] { return IsFullScreen(client); });
    EXPECT_EQ(started, mScreen);

    // The first window the player asks for is centred on the screen for the game's size (not
    // for the size the window had before it was ever shown) and lies wholly on it. The frame
    // is centred as the layer expects it before the window manager tells its real size: a
    // few pixels off.
    PressAltEnter(client);
    Box windowed = SettledBox(client, [&] { return IsWindowed(client); });
    EXPECT_TRUE(Inside(windowed, mScreen)) << windowed;
    const int spareLeft = windowed.left - mScreen.left, spareRight = mScreen.right - windowed.right;
    const int spareTop = windowed.top - mScreen.top;
    const int spareBottom = mScreen.bottom - windowed.bottom;
    EXPECT_LE(std::abs(spareLeft - spareRight), 16) << windowed;
    EXPECT_LE(std::abs(spareTop - spareBottom), 16) << windowed;
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstStartTest,
                         testing::Values(Screen{1920, 1080}, Screen{1280, 1024}), ScreenSizeName);

class MovedWindowTest : public WindowPlacementTest
{
};

// The player's place for the window outlives the device resets of a full-screen round trip.
TEST_P(MovedWindowTest, AWindowThePlayerMovedKeepsItsPlace)
{
    pid_t game = Start();
    Window client = FindGameWindow(game);
    ASSERT_NE(client, 0u);
    Box started = SettledBox(client, [&] { return IsWindowed(client); });

    // Moved as by a drag: the window manager moves the frame where the program asks.
    XMoveWindow(mDisplay, client, 37, 23);
    XSync(mDisplay, False);
    Box moved = SettledBox(client, [&] { return OuterBox(client) != started; });
    ASSERT_NE(moved, started);

    PressAltEnter(client);
    EXPECT_TRUE(WaitFor([&] { return IsFullScreen(client); }));
    PressAltEnter(client);
    BoxBackAt(client, moved, [&] { return IsWindowed(client); });
}

INSTANTIATE_TEST_SUITE_P(Screens, MovedWindowTest, testing::Values(Screen{1280, 1024}),
                         ScreenSizeName);

} // namespace
