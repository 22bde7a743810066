// A hidden window whose procedure records every message, for the window-layer tests.
#pragma once

#include "os/window/PlatMessage.h"
#include "os/window/PlatWindow.h"
#include "os/window/PlatWindowSdl.h"

#include <gtest/gtest.h>

#include <vector>

// One call of the window procedure, with the message and both parameters as received.
struct RecordedMsg
{
    std::uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow
{
public:
    // Stores this as the window's user data so the static Proc can find the object. The object
    // must therefore stay at one address while the window lives.
    explicit RecordingWindow(const char* className = "recording")
    {
        PlatWindowDesc desc;
        desc.className = className;
        desc.title = className;
        desc.clientWidth = 320;
        desc.clientHeight = 200;
        desc.proc = &RecordingWindow::Proc;
        desc.userData = this;
        window = PlatCreateWindow(desc);
    }
    ~RecordingWindow()
    {
        // Skips windows already destroyed, for instance through WM_CLOSE in a test.
        if (PlatIsWindow(window))
            PlatDestroyWindow(window);
    }

    // Takes and dispatches every waiting message except WM_QUIT; returns what arrived.
    std::vector<RecordedMsg> Drain()
    {
        seen.clear();
        PlatMsg msg;
        while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
        {
            // WM_QUIT is recorded directly instead of dispatched, and draining goes on past it.
            if (msg.message == WM_QUIT)
            {
                seen.push_back({WM_QUIT, msg.wParam, 0});
                continue;
            }
            PlatDispatchMessage(&msg);
        }
        return seen;
    }

    Uint32 SdlId() const { return SDL_GetWindowID(PlatGetSdlWindow(window)); }

    PlatWindow window = nullptr;
    std::vector<RecordedMsg> seen;

private:
    static LRESULT Proc(PlatWindow w, std::uint32_t message, WPARAM wParam, LPARAM lParam)
    {
        // Messages for a window without user data are not recorded, and the procedure answers 0 to
        // every message.
        auto* self = static_cast<RecordingWindow*>(PlatGetWindowUserData(w));
        if (self)
            self->seen.push_back({message, wParam, lParam});
        return 0;
    }
};

// Keeps only the message codes, for comparison with an expected list.
inline std::vector<std::uint32_t> MessagesOf(const std::vector<RecordedMsg>& seen)
{
    std::vector<std::uint32_t> out;
    for (const RecordedMsg& m : seen)
        out.push_back(m.message);
    return out;
}
