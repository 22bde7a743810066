/*
 * Keeps one queue per thread and hands messages out of it. PlatQueueMessage finds the target
 * window's queue under the registry lock, stamps the window's serial and appends to the fifo under
 * the queue's own mutex. PlatPeekMessage, on the video thread, first pumps SDL into those fifos
 * through the input translation, then takes a queued message, the pending quit, a paint flag or a
 * due timer, in that order. Paint and timer messages are never queued but made on demand from
 * window fields guarded by the registry lock. Where both locks are held, the registry lock is
 * taken first.
 */
#include "os/window/PlatMessage.h"

#include "os/window/PlatInternal.h"

#include <time.h>

namespace
{
// Made on first use; shared ownership lets a window or a posting thread hold the queue while
// appending to it.
thread_local std::shared_ptr<PlatQueue> t_queue;

// A null filter matches every message, including thread messages whose window is null.
bool Matches(const PlatMsg& msg, PlatWindow filter)
{
    return filter == nullptr || msg.window == filter;
}

PlatMsg MakeMsg(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    PlatMsg msg;
    msg.window = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The 64-bit clock is cut to 32 bits, so this time wraps after about 49.7 days.
    msg.time = static_cast<std::uint32_t>(PlatNowMs());
    msg.pt = PlatCurrentCursorPos();
    return msg;
}

// Takes the first queued message that matches, dropping messages of windows that died
// after the message was queued.
bool TakeQueued(PlatQueue& queue, PlatMsg* out, PlatWindow filter, bool remove)
{
    // Registry lock first, queue mutex second: the one place both are held, so no caller may take
    // the registry lock while holding a queue mutex.
    auto registry = PlatRegistryLock();
    std::lock_guard<std::mutex> lock(queue.mutex);
    for (auto it = queue.fifo.begin(); it != queue.fifo.end();)
    {
        PlatWindowData* w = it->msg.window;
        // Thread messages (null window) are never dropped here; a serial mismatch means the
        // address now belongs to a newer window.
        if (w && (!PlatIsLiveLocked(w) || w->serial != it->serial))
        {
            // Dead entries are erased even on a peek without PM_REMOVE.
            it = queue.fifo.erase(it);
            continue;
        }
        if (Matches(it->msg, filter))
        {
            *out = it->msg;
            if (remove)
                queue.fifo.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

bool TakePaint(const PlatQueue& queue, PlatMsg* out, PlatWindow filter, bool remove)
{
    auto registry = PlatRegistryLock();
    // Windows are scanned in registry order, so the first one marked wins; without PM_REMOVE the
    // flag stays set and the same window comes back on the next peek.
    for (PlatWindowData* w : PlatLiveWindowsLocked())
    {
        if (w->queue.get() != &queue || !w->paintDue || (filter && filter != w))
            continue;
        *out = MakeMsg(w, WM_PAINT, 0, 0);
        if (remove)
            w->paintDue = false;
        return true;
    }
    return false;
}

bool TakeTimer(const PlatQueue& queue, PlatMsg* out, PlatWindow filter, bool remove)
{
    const std::uint64_t now = PlatNowMs();
    auto registry = PlatRegistryLock();
    for (PlatWindowData* w : PlatLiveWindowsLocked())
    {
        if (w->queue.get() != &queue || (filter && filter != w))
            continue;
        for (PlatTimer& timer : w->timers)
        {
            // Example: a 100 ms timer set at 1000 is due at 1100; a peek at 1350 yields one
            // WM_TIMER and moves it to 1450, so the ticks at 1200 and 1300 merge into that one.
            if (timer.dueMs > now)
                continue;
            *out = MakeMsg(w, WM_TIMER, timer.id, 0);
            if (remove)
                timer.dueMs = now + timer.periodMs;
            return true;
        }
    }
    return false;
}
} // namespace

std::uint64_t PlatNowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: 5 s and 250,000,000 ns give 5250 ms.
    return std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
}

std::shared_ptr<PlatQueue> PlatThreadQueue()
{
    if (!t_queue)
        t_queue = std::make_shared<PlatQueue>();
    return t_queue;
}

bool PlatQueueMessage(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<PlatQueue> queue;
    PlatQueuedMsg entry;
    if (window)
    {
        // Scoped so the registry lock is released before the queue mutex is taken.
        auto registry = PlatRegistryLock();
        if (!PlatIsLiveLocked(window))
            return false;
        queue = window->queue;
        entry.serial = window->serial;
    }
    else
    {
        // A message to the thread keeps serial 0; TakeQueued never checks the serial of
        // window-less entries.
        queue = PlatThreadQueue();
    }
    entry.msg = MakeMsg(window, message, wParam, lParam);
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->fifo.push_back(entry);
    return true;
}

void PlatDropMessagesOf(PlatWindowData* window)
{
    // Takes only the queue mutex and drops every entry for that address, whatever its serial.
    std::lock_guard<std::mutex> lock(window->queue->mutex);
    auto& fifo = window->queue->fifo;
    for (auto it = fifo.begin(); it != fifo.end();)
        it = it->msg.window == window ? fifo.erase(it) : it + 1;
}

bool PlatPeekMessage(PlatMsg* msg, PlatWindow window, unsigned options)
{
    if (!msg)
        return false;
    if (PlatIsVideoThread())
    {
        SDL_PumpEvents();
        SDL_Event events[64];
        int count = 0;
        // Drains in batches of 64 until SDL reports no events left (0) or an error (negative).
        while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) >
               0)
            for (int i = 0; i < count; ++i)
                PlatTranslateSdlEvent(events[i]);
        // Hover and raise work runs after the new input is translated, once per peek.
        PlatInputIdle();
        PlatServeRaiseRequest();
    }
    // Other threads skip pumping and read only their own queue.
    PlatQueue& queue = *PlatThreadQueue();
    const bool remove = (options & PM_REMOVE) != 0;
    if (TakeQueued(queue, msg, window, remove))
        return true;
    // The quit comes before the generated messages, so a timer that is always due can never
    // keep the loop from ending.
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.quitPosted)
        {
            *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
            if (remove)
                queue.quitPosted = false;
            return true;
        }
    }
    // The window filter applies to paint and timer messages too; paint is checked before timers.
    return TakePaint(queue, msg, window, remove) || TakeTimer(queue, msg, window, remove);
}

bool PlatPostMessage(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return PlatQueueMessage(window, message, wParam, lParam);
}

LRESULT PlatSendMessage(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    PlatWndProc proc = nullptr;
    {
        auto registry = PlatRegistryLock();
        if (!PlatIsLiveLocked(window))
            return 0;
        // The procedure is read under the lock; a window without one falls back to
        // PlatDefWindowProc.
        proc = window->proc ? window->proc : PlatDefWindowProc;
    }
    // The procedure runs without the lock: it may create, destroy or post freely.
    return proc(window, message, wParam, lParam);
}

LRESULT PlatDispatchMessage(const PlatMsg* msg)
{
    // Thread messages, including WM_QUIT, have no window and are not dispatched; the caller
    // handles them.
    if (!msg || !msg->window)
        return 0;
    return PlatSendMessage(msg->window, msg->message, msg->wParam, msg->lParam);
}

LRESULT PlatDefWindowProc(PlatWindow window, std::uint32_t message, WPARAM, LPARAM)
{
    switch (message)
    {
    case WM_CLOSE:
        PlatDestroyWindow(window);
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    default:
        return 0;
    }
}

void PlatPostQuitMessage(int exitCode)
{
    auto queue = PlatThreadQueue();
    std::lock_guard<std::mutex> lock(queue->mutex);
    // A second quit before the first is taken overwrites the code; at most one WM_QUIT is pending.
    queue->quitPosted = true;
    queue->quitCode = exitCode;
}

bool PlatSetTimer(PlatWindow window, std::uintptr_t id, unsigned periodMs)
{
    auto registry = PlatRegistryLock();
    if (!PlatIsLiveLocked(window))
        return false;
    // The first tick comes one period from now.
    const std::uint64_t due = PlatNowMs() + periodMs;
    for (PlatTimer& timer : window->timers)
    {
        if (timer.id == id)
        {
            timer.periodMs = periodMs;
            timer.dueMs = due;
            return true;
        }
    }
    // Ids stay unique per window because an existing id is updated above instead of added.
    window->timers.push_back(PlatTimer{id, periodMs, due});
    return true;
}

bool PlatKillTimer(PlatWindow window, std::uintptr_t id)
{
    auto registry = PlatRegistryLock();
    if (!PlatIsLiveLocked(window))
        return false;
    auto& timers = window->timers;
    for (auto it = timers.begin(); it != timers.end(); ++it)
    {
        if (it->id == id)
        {
            // One erase is enough since PlatSetTimer never stores an id twice.
            timers.erase(it);
            return true;
        }
    }
    return false;
}
