// Shared state of the window layer's own sources (not for use outside os/window).
#pragma once

#include "os/window/PlatMessage.h"
#include "os/window/PlatWindow.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct PlatQueuedMsg
{
    PlatMsg msg;
    std::uint64_t serial = 0; // serial of the target window, so a reused address never
                              // receives a dead window's messages
};

// One thread's message queue. The first-in-first-out part is shared with posting threads
// (guarded by mutex); paint flags and timers live in the windows of the owning thread.
struct PlatQueue
{
    std::mutex mutex;
    std::deque<PlatQueuedMsg> fifo;
    bool quitPosted = false;
    int quitCode = 0;
};

struct PlatTimer
{
    std::uintptr_t id = 0;
    unsigned periodMs = 0;
    std::uint64_t dueMs = 0;
};

struct PlatWindowData
{
    std::uint64_t serial = 0;
    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;
    std::string className;
    PlatWndProc proc = nullptr;
    void* userData = nullptr;
    std::shared_ptr<PlatQueue> queue;
    std::thread::id owner;
    bool destroying = false;
    // Guarded by the registry lock (PlatRegistryLock):
    bool paintDue = false;
    std::vector<PlatTimer> timers;
    PlatPointMapper mapper = nullptr;
    void* mapperContext = nullptr;
    bool focused = false;
    // Main thread only: a window created at the default position stays "placed by the layer"
    // until the player moves it (or the engine places it itself); the layer then re-centres it
    // whenever its size changes. framePlaced is where the layer last put its frame's corner.
    bool autoPlaced = false;
    PlatPoint framePlaced;
    // Main thread only: the window has been shown at least once (mapped by the X server).
    bool everShown = false;
    // Main thread only: the pointer is confined to the whole client area, whatever size it
    // takes (a full-screen window reaches the display's size only after the switch).
    bool clipToClient = false;
};

// The registry of live windows; one lock guards it and the fields marked above.
std::unique_lock<std::recursive_mutex> PlatRegistryLock();
// Under the registry lock:
bool PlatIsLiveLocked(PlatWindowData* window);
std::vector<PlatWindowData*>& PlatLiveWindowsLocked();

// The calling thread's queue, created on first use.
std::shared_ptr<PlatQueue> PlatThreadQueue();
// Appends an input or posted message to the window's queue (any thread).
bool PlatQueueMessage(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
void PlatDropMessagesOf(PlatWindowData* window);

// Milliseconds of the monotonic clock, 64 bits.
std::uint64_t PlatNowMs();

// True on the thread that started the video system.
bool PlatIsVideoThread();
// Input translation (PlatInput.cpp): one SDL event into messages; per-peek work (hover).
void PlatTranslateSdlEvent(const SDL_Event& event);
void PlatInputIdle();
void PlatInputForgetWindow(PlatWindowData* window);
PlatPoint PlatCurrentCursorPos();
// Bits per pixel of an SDL pixel format as the desktop reports them (PlatDisplay.cpp).
int PlatBitsPerPixel(std::uint32_t format);
// Single instance (PlatInstance.cpp): serves a pending raise request on the video thread.
void PlatServeRaiseRequest();
