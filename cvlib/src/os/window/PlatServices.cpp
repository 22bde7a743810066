/*
 * Runs helper programs, opens links, shows error boxes, reaches the clipboard and the screen saver
 * through SDL, and reads the monotonic clock. Each SDL-backed call first starts the video system
 * through PlatInitVideo and fails if it cannot. Programs start with posix_spawnp, searched on
 * PATH, with one argument, and a detached thread reaps each. Links must pass PlatIsAllowedUrl
 * before a program opens them.
 */
#include "os/window/PlatServices.h"

#include "os/window/PlatInternal.h"
#include "os/window/PlatLog.h"
#include "os/window/PlatWindowSdl.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace
{
bool Spawn(const std::string& program, const std::string& argument)
{
    if (program.empty())
    {
        PlatLog("No program to run");
        return false;
    }
    std::string prog = program;
    std::string arg = argument;
    // Copies give the non-const strings argv needs; the program name doubles as argv[0].
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0)
    {
        PlatLog("Could not run \"%s\": %s", program.c_str(), std::strerror(rc));
        return false;
    }
    // The program runs on its own; its exit status is collected so it leaves no zombie.
    std::thread(
        [pid]
        {
            int status = 0;
            // Retries when a signal interrupts the wait; any other failure ends the thread.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
    return true;
}
} // namespace

bool PlatErrorBox(PlatWindow owner, const std::string& caption, const std::string& text)
{
    if (!PlatInitVideo())
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(),
                                    PlatGetSdlWindow(owner)) == 0;
}

bool PlatSetClipboardText(const std::string& text)
{
    if (!PlatInitVideo())
        return false;
    if (SDL_SetClipboardText(text.c_str()) != 0)
    {
        PlatLog("Clipboard refused the text: %s", SDL_GetError());
        return false;
    }
    return true;
}

std::string PlatGetClipboardText()
{
    if (!PlatInitVideo())
        return {};
    char* text = SDL_GetClipboardText();
    // A null result becomes an empty string; the SDL copy is freed either way.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool PlatIsAllowedUrl(const std::string& url)
{
    // The engine's rule for web addresses (no blank, control character or DEL), plus mailto.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme.starts_with("http://") || scheme.starts_with("https://") ||
           (scheme.starts_with("mailto:") && url.size() > 7);
}

bool PlatOpenUrlWith(const std::string& program, const std::string& url)
{
    if (!PlatIsAllowedUrl(url))
    {
        PlatLog("Link refused: only http, https and mailto links are opened");
        return false;
    }
    return Spawn(program, url);
}

bool PlatOpenUrl(const std::string& url)
{
    return PlatOpenUrlWith("xdg-open", url);
}

bool PlatRunProgram(const std::string& program, const std::string& argument)
{
    return Spawn(program, argument);
}

void PlatKeepDisplayOn(bool on)
{
    if (!PlatInitVideo())
        return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

std::uint32_t PlatGetTickCount()
{
    return static_cast<std::uint32_t>(PlatNowMs());
}

std::int64_t PlatGetPerformanceCounter()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds, matching the frequency of 1,000,000,000 below.
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t PlatGetPerformanceFrequency()
{
    return 1000000000;
}

void PlatSleep(unsigned milliseconds)
{
    // Example: 1500 ms becomes 1 s and 500,000,000 ns.
    timespec ts{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // nanosleep writes back the time left, so an interrupted sleep resumes with only the
    // remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}
