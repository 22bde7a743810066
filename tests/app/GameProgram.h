// The game program started as a separate process, as a player starts it, and what a test
// reads of its window through the X server.
#pragma once

#include "tests/support/TempFolder.h"

#include "game/framework/kxCDataFile.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdlib.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: the X headers define short macro names that other headers use as identifiers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

class GameProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mScratch.emplace();
        mRoot = mScratch->Path();
        ASSERT_FALSE(mRoot.empty());
        std::filesystem::create_directories(mRoot + "/home");
        std::filesystem::create_directories(mRoot + "/data");
        std::filesystem::create_directories(mRoot + "/runtime");
        std::filesystem::permissions(mRoot + "/runtime", std::filesystem::perms::owner_all);
        WriteWindowedPlayer();
    }
    void TearDown() override
    {
        // The display first: a connection whose server ends takes the test down with it.
        if (mDisplay)
            XCloseDisplay(mDisplay);
        // Last started first: the game before the window manager and X server it runs on.
        for (auto pid = mRunning.rbegin(); pid != mRunning.rend(); ++pid)
        {
            kill(*pid, SIGKILL);
            waitpid(*pid, nullptr, 0);
        }
        mScratch.reset();
    }

    // A player who chose to play in a window: without one the game's first start opens in
    // full screen, and the window tests look at a window.
    void WriteWindowedPlayer() { WritePlayer(false, ""); }

    // A player who chose full screen or a window, and who was last at the location (a level's
    // settings file; empty: nowhere yet, so the main menu offers New Game, not Continue).
    void WritePlayer(bool fullScreen, const std::string& location)
    {
        const std::string folder = mRoot + "/data/vellomar/brindlemoor3/";
        std::filesystem::create_directories(folder);
        TS50::kxCDataFile::SetIntegrityKey(CV_DATA_FILE_KEY);
        const auto write = [&](const char* name, TS50::kxCDataFile& file)
        {
            const std::vector<char> image = file.MakeImage();
            std::ofstream(folder + name + ".dat", std::ios::binary)
                .write(image.data(), std::streamsize(image.size()));
        };
        TS50::kxCDataFile globals("globalValues");
        globals.SetString("profile0", "Tester");
        globals.SetString("profileFn0", "user00");
        globals.SetInt("lastProfile", 0);
        write("globalValues", globals);
        TS50::kxCDataFile player("user00");
        player.SetString("pName", "Tester");
        player.SetInt("fullScr", fullScreen ? 1 : 0);
        if (!location.empty())
            player.SetString("currentLocation", location.c_str());
        player.SetInt("sfxVol", 750);
        player.SetInt("musicVol", 750);
        write("user00", player);
    }

    // Opens the display the tests look at the game through (empty: the test command's).
    void OpenDisplay(const std::string& name = "")
    {
        mDisplayName = name;
        mDisplay = XOpenDisplay(name.empty() ? nullptr : name.c_str());
        ASSERT_NE(mDisplay, nullptr) << "the tests need a display";
        // Other programs' windows come and go while the tree is read; a vanished window is
        // not this test's failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    // Starts the program with fresh data folders on the display opened; withDisplay false
    // removes the display, and a display text names another one in its place.
    pid_t Start(bool withDisplay = true, const std::string& errorFile = "",
                const std::string& display = "")
    {
        // A private home too: the game makes the desktop folder it may write to.
        std::vector<std::string> env = {"HOME=" + mRoot + "/home",
                                        "XDG_CONFIG_HOME=" + mRoot + "/home/.config",
                                        "XDG_DATA_HOME=" + mRoot + "/data",
                                        "XDG_RUNTIME_DIR=" + mRoot + "/runtime",
                                        "SDL_AUDIODRIVER=dummy",
                                        "WAYLAND_DISPLAY=",
                                        "SDL_VIDEODRIVER="};
        if (!display.empty())
            env.push_back("DISPLAY=" + display);
        else if (!withDisplay)
            env.push_back("DISPLAY=");
        else if (!mDisplayName.empty())
            env.push_back("DISPLAY=" + mDisplayName);
        pid_t pid = StartChild({CV_GAME_PROGRAM}, env, errorFile.empty() ? "/dev/null" : errorFile);
        EXPECT_GT(pid, 0);
        if (pid > 0)
            mRunning.push_back(pid);
        return pid;
    }

    // The exit code, or -1000 when the process did not end in time (or died of a signal).
    int WaitForExit(pid_t pid)
    {
        int status = 0;
        if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }))
            return -1000;
        std::erase(mRunning, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }

    bool IsRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

    // The viewable window of the process at or under the given window; a window manager
    // puts the program's window inside a frame of its own.
    Window FindWindowOf(Window top, pid_t pid, int depth)
    {
        Atom pidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        XWindowAttributes attributes;
        bool ours = XGetWindowProperty(mDisplay, top, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                       &format, &items, &after, &data) == Success &&
                    data && items == 1 &&
                    static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
                    XGetWindowAttributes(mDisplay, top, &attributes) &&
                    attributes.map_state == IsViewable;
        if (data)
            XFree(data);
        if (ours)
            return top;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (depth > 0 && XQueryTree(mDisplay, top, &root, &parent, &children, &count))
        {
            for (unsigned i = 0; i < count && !found; ++i)
                found = FindWindowOf(children[i], pid, depth - 1);
            if (children)
                XFree(children);
        }
        return found;
    }

    // The program's top-level window, once it is shown.
    Window FindGameWindow(pid_t pid)
    {
        Window found = 0;
        WaitFor(
            [&]
            {
                found = FindWindowOf(DefaultRootWindow(mDisplay), pid, 3);
                return found != 0 || !IsRunning(pid);
            });
        return found;
    }

    // What the window's close button does: the window manager's delete request.
    void PressCloseButton(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, window, False, NoEventMask, &event);
        XFlush(mDisplay);
    }

    std::string LogPath() const { return mRoot + "/data/vellomar/brindlemoor3/logfile.txt"; }

    std::optional<TTempFolder> mScratch;
    std::string mRoot;
    std::string mDisplayName;
    Display* mDisplay = nullptr;
    std::vector<pid_t> mRunning;
};
