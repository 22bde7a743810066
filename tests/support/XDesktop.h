// A desktop of a test's own for playing the game program as a player does: a virtual X server
// of a chosen size with a window manager on it, real pointer and key events through the XTest
// extension, and the screen's pixels read back. What the game shows in 1024 x 768 picture
// pixels is found on the screen through TGameView, the same kept-aspect fit the game presents
// with.
#pragma once

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Last: the X headers define short macro names that other headers use as identifiers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

// The size of a test's screen, a parameter of the tests that run on several.
struct TScreenSize
{
    int width, height;
};

inline void PrintTo(const TScreenSize& screen, std::ostream* out)
{
    *out << screen.width << "x" << screen.height;
}

inline std::string ScreenSizeName(const testing::TestParamInfo<TScreenSize>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// A rectangle of the screen, right and bottom exclusive.
struct TXBox
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TXBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TXBox& box)
{
    return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom
               << ")";
}

// Pixels read from the screen, 0x00RRGGBB.
struct TXPicture
{
    TXBox box;
    std::vector<uint32_t> pixels;

    bool Empty() const { return pixels.empty(); }
    // A pixel by screen coordinates; 0 outside the picture.
    uint32_t At(int x, int y) const
    {
        if (x < box.left || y < box.top || x >= box.right || y >= box.bottom)
            return 0;
        return pixels[size_t(y - box.top) * size_t(box.Width()) + size_t(x - box.left)];
    }
    // How many pixels of the part are not black.
    int Lit(const TXBox& part) const
    {
        int lit = 0;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                lit += At(x, y) != 0;
        return lit;
    }
};

// Whether two colours are within `tolerance` on every channel (scaling blends edges).
inline bool NearColour(uint32_t a, uint32_t b, int tolerance = 24)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Where the game's 1024 x 768 picture lies in a window's client area on the screen: scaled to
// the largest size that keeps its aspect, centred, bars on the spare sides.
struct TGameView
{
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    explicit TGameView(const TXBox& client)
    {
        scale = std::min(double(client.Width()) / kWidth, double(client.Height()) / kHeight);
        left = client.left + (client.Width() - kWidth * scale) / 2;
        top = client.top + (client.Height() - kHeight * scale) / 2;
    }
    // The screen pixel showing a picture pixel (its centre).
    int ScreenX(int gameX) const { return int(left + (gameX + 0.5) * scale); }
    int ScreenY(int gameY) const { return int(top + (gameY + 0.5) * scale); }
    // The picture's own part of the screen.
    TXBox Picture() const
    {
        return TXBox{int(left + 0.5), int(top + 0.5), int(left + kWidth * scale + 0.5),
                     int(top + kHeight * scale + 0.5)};
    }

    double scale = 1.0;
    double left = 0.0;
    double top = 0.0;
};

class TXDesktop
{
public:
    TXDesktop() = default;
    TXDesktop(const TXDesktop&) = delete;
    TXDesktop& operator=(const TXDesktop&) = delete;
    ~TXDesktop()
    {
        // The connection first: one whose server ends takes the test down with it.
        if (mDisplay)
            XCloseDisplay(mDisplay);
        for (auto pid = mRunning.rbegin(); pid != mRunning.rend(); ++pid)
        {
            kill(*pid, SIGKILL);
            waitpid(*pid, nullptr, 0);
        }
    }

    // Starts a virtual X server of the size and a window manager on it; the manager keeps its
    // settings under scratch.
    testing::AssertionResult Start(int width, int height, const std::string& scratch)
    {
        mScreen = TXBox{0, 0, width, height};
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return testing::AssertionFailure() << "no pipe";
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const pid_t server = StartChild({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]),
                                         "-screen", "0", size, "-nolisten", "tcp"},
                                        {});
        close(pipeFds[1]);
        if (server > 0)
            mRunning.push_back(server);
        std::string number;
        pollfd ready{pipeFds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, int(std::chrono::milliseconds(kPatience).count())) == 1 &&
               read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.empty())
            return testing::AssertionFailure() << "Xvfb did not start";
        mName = ":" + number;
        mDisplay = XOpenDisplay(mName.c_str());
        if (!mDisplay)
            return testing::AssertionFailure() << "cannot open " << mName;
        // Other programs' windows come and go while a tree is read; a vanished window is not
        // the test's failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

        std::filesystem::create_directories(scratch);
        const pid_t manager = StartChild({"/usr/bin/openbox", "--sm-disable"},
                                         {"DISPLAY=" + mName, "XDG_CONFIG_HOME=" + scratch,
                                          "XDG_CACHE_HOME=" + scratch, "HOME=" + scratch});
        if (manager <= 0)
            return testing::AssertionFailure() << "openbox did not start";
        mRunning.push_back(manager);
        const Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        const bool managed = WaitFor(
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
                return items == 1 || waitpid(manager, nullptr, WNOHANG) != 0;
            });
        if (!managed || waitpid(manager, nullptr, WNOHANG) != 0)
            return testing::AssertionFailure() << "the window manager did not start";
        return testing::AssertionSuccess();
    }

    Display* GetDisplay() const { return mDisplay; }
    const std::string& Name() const { return mName; }
    const TXBox& Screen() const { return mScreen; }

    // ---- the pointer and the keyboard ----------------------------------------------------

    void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
        XSync(mDisplay, False);
    }

    // A press and a release of the button at a point of the screen, as a hand clicks: the
    // pointer gets there first and rests a moment (a game sees what is under the pointer in
    // its next step, which a slow build under load takes a while to reach).
    void Click(int x, int y, unsigned button = 1)
    {
        MoveTo(x, y);
        Pause(250);
        XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
        XSync(mDisplay, False);
        Pause(80);
        XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
        XSync(mDisplay, False);
    }

    void Key(KeySym key, bool down)
    {
        XTestFakeKeyEvent(mDisplay, XKeysymToKeycode(mDisplay, key), down ? True : False,
                          CurrentTime);
        XSync(mDisplay, False);
    }

    // A key pressed with a modifier held (Alt+Enter: XK_Alt_L, XK_Return); no modifier: 0.
    void Tap(KeySym key, KeySym modifier = 0)
    {
        if (modifier)
            Key(modifier, true);
        Key(key, true);
        Key(key, false);
        if (modifier)
            Key(modifier, false);
    }

    // Letters, digits and blanks typed with `gapMs` between keys (0: as one burst).
    void Type(const std::string& text, int gapMs)
    {
        for (char c : text)
        {
            const bool upper = c >= 'A' && c <= 'Z';
            const char lower = upper ? char(c - 'A' + 'a') : c;
            const KeySym key = c == ' ' ? XK_space : KeySym(lower);
            Tap(key, upper ? XK_Shift_L : 0);
            Pause(gapMs);
        }
    }

    // Waits until the window has the keyboard focus (the window manager gives it).
    bool WaitForFocus(Window window)
    {
        return WaitFor(
            [&]
            {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(mDisplay, &focus, &revert);
                return focus == window;
            });
    }

    // ---- the screen ------------------------------------------------------------------------

    TXPicture Grab(const TXBox& part) const
    {
        TXPicture picture;
        XImage* image =
            XGetImage(mDisplay, DefaultRootWindow(mDisplay), part.left, part.top,
                      unsigned(part.Width()), unsigned(part.Height()), AllPlanes, ZPixmap);
        if (!image)
            return picture;
        picture.box = part;
        picture.pixels.resize(size_t(part.Width()) * size_t(part.Height()));
        for (int y = 0; y < part.Height(); ++y)
            for (int x = 0; x < part.Width(); ++x)
                picture.pixels[size_t(y) * size_t(part.Width()) + size_t(x)] =
                    uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        return picture;
    }
    TXPicture GrabScreen() const { return Grab(mScreen); }

    // Waits until a picture of the part satisfies the check; the last picture is kept in
    // `seen` (for the failure's report).
    template <class Check> bool WaitForPicture(const TXBox& part, Check check, TXPicture* seen)
    {
        TXPicture last;
        const bool held = WaitFor(
            [&]
            {
                last = Grab(part);
                return !last.Empty() && check(last);
            });
        if (seen)
            *seen = std::move(last);
        return held;
    }

    // Whether the X server draws a pointer: some pixel of its current picture is not fully
    // transparent. A hidden pointer is a picture of nothing (empty, or wholly transparent). A
    // screen grab never holds the pointer, so this is the only way to see it.
    bool PointerShows() const
    {
        XFixesCursorImage* image = XFixesGetCursorImage(mDisplay);
        if (!image)
            return false;
        bool shows = false;
        const size_t count = size_t(image->width) * size_t(image->height);
        for (size_t i = 0; i < count && !shows; ++i)
            shows = (image->pixels[i] >> 24) != 0;
        XFree(image);
        return shows;
    }

    // The client area of a window on the screen.
    TXBox ClientBox(Window window) const
    {
        XWindowAttributes a;
        int x = 0, y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(mDisplay, window, &a) ||
            !XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y,
                                   &child))
            return TXBox{};
        return TXBox{x, y, x + a.width, y + a.height};
    }

    static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    Display* mDisplay = nullptr;
    std::string mName;
    TXBox mScreen;
    std::vector<pid_t> mRunning;
};
