// The game program started as a separate process, as a player starts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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

extern char** environ;

namespace
{

// How long a step may take before the test gives up on it (a hang, not a measurement).
constexpr auto kPatience = std::chrono::seconds(60);

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = std::string(CV_TEST_BINARY_DIR) + "/runXXXXXX";
        mRoot = mkdtemp(pattern.data()) ? pattern : std::string();
        ASSERT_FALSE(mRoot.empty());
        std::filesystem::create_directories(mRoot + "/home");
        std::filesystem::create_directories(mRoot + "/data");
        std::filesystem::create_directories(mRoot + "/runtime");
        std::filesystem::permissions(mRoot + "/runtime", std::filesystem::perms::owner_all);
        mDisplay = XOpenDisplay(nullptr);
        ASSERT_NE(mDisplay, nullptr) << "the tests need a display";
        // Other programs' windows come and go while the tree is read; a vanished window is
        // not this test's failure.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    void TearDown() override
    {
        for (pid_t pid : mRunning)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (mDisplay)
            XCloseDisplay(mDisplay);
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    // Starts the program with fresh data folders; withDisplay false removes the display, and
    // a display text names another one in its place.
    pid_t Start(bool withDisplay = true, const std::string& errorFile = "",
                const std::string& display = "")
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
        {
            std::string entry = *e;
            if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
                entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                entry.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
                (!withDisplay && entry.rfind("DISPLAY=", 0) == 0))
                continue;
            // The sanitizers' note on the leaks they were told to ignore is not the program's
            // output.
            if (entry.rfind("LSAN_OPTIONS=", 0) == 0)
                entry += ":print_suppressions=0";
            env.push_back(entry);
        }
        env.push_back("HOME=" + mRoot + "/home");
        env.push_back("XDG_DATA_HOME=" + mRoot + "/data");
        env.push_back("XDG_RUNTIME_DIR=" + mRoot + "/runtime");
        env.push_back("SDL_AUDIODRIVER=dummy");
        if (!display.empty())
            env.push_back("DISPLAY=" + display);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        // The program must not outlive the test, nor hold the test's output open.
        std::string errorPath = errorFile.empty() ? "/dev/null" : errorFile;
        pid_t parent = getpid();
        pid_t pid = fork();
        if (pid == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            int out = open("/dev/null", O_WRONLY);
            int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            char program[] = CV_GAME_PROGRAM;
            char* argv[] = {program, nullptr};
            execve(program, argv, envp.data());
            _exit(127);
        }
        EXPECT_GT(pid, 0);
        if (pid > 0)
            mRunning.push_back(pid);
        return pid;
    }

    // The exit code, or -1000 when the process did not end in time (or died of a signal).
    int WaitForExit(pid_t pid)
    {
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                std::erase(mRunning, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1000;
    }

    bool IsRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

    // The program's top-level window, once it is shown.
    Window FindGameWindow(pid_t pid)
    {
        Atom pidAtom = XInternAtom(mDisplay, "_NET_WM_PID", False);
        auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline && IsRunning(pid))
        {
            Window root = DefaultRootWindow(mDisplay), parent = 0, *children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(mDisplay, root, &root, &parent, &children, &count))
            {
                for (unsigned i = 0; i < count && !found; ++i)
                {
                    Atom type;
                    int format;
                    unsigned long items, after;
                    unsigned char* data = nullptr;
                    XWindowAttributes attributes;
                    if (XGetWindowProperty(mDisplay, children[i], pidAtom, 0, 1, False, XA_CARDINAL,
                                           &type, &format, &items, &after, &data) == Success &&
                        data && items == 1 &&
                        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid &&
                        XGetWindowAttributes(mDisplay, children[i], &attributes) &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                    if (data)
                        XFree(data);
                }
                if (children)
                    XFree(children);
            }
            if (found)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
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

    std::string mRoot;
    Display* mDisplay = nullptr;
    std::vector<pid_t> mRunning;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(ProgramTest, TheCloseButtonEndsTheGameWithExitCodeZeroAndALog)
{
    pid_t game = Start();
    Window window = FindGameWindow(game);
    ASSERT_NE(window, 0u);
    PressCloseButton(window);
    EXPECT_EQ(WaitForExit(game), 0);
    EXPECT_NE(ReadFile(LogPath()).find("brindlemoor3, version "), std::string::npos);
}

TEST_F(ProgramTest, ASecondStartLeavesTheFirstRunningAndEnds)
{
    pid_t first = Start();
    ASSERT_NE(FindGameWindow(first), 0u);
    pid_t second = Start();
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_TRUE(IsRunning(first));

    // A termination request goes through the normal shutdown.
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first), 0);
}

// Without a working display the program ends with one line that says so. It opens no window,
// so these cases need no turn on the test display.
using ProgramWithoutDisplayTest = ProgramTest;

TEST_F(ProgramWithoutDisplayTest, SaysSoInOneLine)
{
    // A display left over from an ended session: no server listens there.
    int number = 4000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const struct
    {
        const char* name;
        std::string display; // empty: none at all
    } cases[] = {
        {"no display", ""},
        {"a display that does not answer", ":" + std::to_string(number)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string errors = mRoot + "/errors.txt";
        pid_t game = Start(false, errors, c.display);
        int code = WaitForExit(game);
        EXPECT_NE(code, 0);
        EXPECT_NE(code, -1000);
        std::string text = ReadFile(errors);
        EXPECT_NE(text.find("display"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}
