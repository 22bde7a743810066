// The game window on desktops of several sizes managed by a window manager, as a player first
// sees it. Each test runs its own virtual X server and window manager, so that the screen size
// is the test's and the window gets a real frame.

#include "GameProgram.h"

#include <poll.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{

struct Box
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom
               << ")";
}

bool Inside(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct Screen
{
    int width, height;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.width << "x" << screen.height;
}

std::string ScreenName(const testing::TestParamInfo<Screen>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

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
        mScreen = Box{0, 0, screen.width, screen.height};
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::string size =
            std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
        pid_t server = StartChild({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]),
                                   "-screen", "0", size, "-nolisten", "tcp"},
                                  {});
        close(pipeFds[1]);
        ASSERT_GT(server, 0);
        mRunning.push_back(server);
        std::string number;
        pollfd ready{pipeFds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, int(std::chrono::milliseconds(kPatience).count())) == 1 &&
               read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        OpenDisplay(":" + number);
        ASSERT_FALSE(HasFatalFailure());

        std::filesystem::create_directories(mRoot + "/wm");
        pid_t manager = StartChild({"/usr/bin/openbox", "--sm-disable"},
                                   {"DISPLAY=" + mDisplayName, "XDG_CONFIG_HOME=" + mRoot + "/wm",
                                    "XDG_CACHE_HOME=" + mRoot + "/wm", "HOME=" + mRoot + "/wm"});
        ASSERT_GT(manager, 0);
        mRunning.push_back(manager);
        Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        ASSERT_TRUE(WaitFor(
            [&]
            {
                Atom type;
                int format;
                unsigned long items = 0, after;
                unsigned char* data = nullptr;
                XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), check, 0, 1, False,
                                   XA_WINDOW, &type, &format, &items, &after, &data);
                if (data)
                    XFree(data);
                return items == 1 || !IsRunning(manager);
            }));
        ASSERT_TRUE(IsRunning(manager)) << "the window manager did not start";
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

    Box ClientBox(Window client)
    {
        XWindowAttributes a;
        int x = 0, y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(mDisplay, client, &a) ||
            !XTranslateCoordinates(mDisplay, client, DefaultRootWindow(mDisplay), 0, 0, &x, &y,
                                   &child))
            return Box{};
        return Box{x, y, x + a.width, y + a.height};
    }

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
        Window focus = 0;
        int revert = 0;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                XGetInputFocus(mDisplay, &focus, &revert);
                return focus == client;
            }))
            << "the game window did not get the focus";
        KeyCode alt = XKeysymToKeycode(mDisplay, XK_Alt_L);
        KeyCode enter = XKeysymToKeycode(mDisplay, XK_Return);
        XTestFakeKeyEvent(mDisplay, alt, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, enter, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, enter, False, CurrentTime);
        XTestFakeKeyEvent(mDisplay, alt, False, CurrentTime);
        XSync(mDisplay, False);
    }

    // Whether the game's window fits this screen beside the frame (otherwise it starts in
    // full screen and stays there).
    bool FitsWindowed() const { return mScreen.right > 1100 && mScreen.bottom > 850; }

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
                         ScreenName);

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
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstStartTest, testing::Values(Screen{1920, 1080}), ScreenName);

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

INSTANTIATE_TEST_SUITE_P(Screens, MovedWindowTest, testing::Values(Screen{1280, 1024}), ScreenName);

} // namespace
