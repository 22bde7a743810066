// Message queues of the window layer.
//
// Every thread has its own queue. Windows hand out messages in this order: posted and input
// messages first in, first out; then WM_QUIT once a quit was posted; then WM_PAINT for a
// window marked for painting; then WM_TIMER for a timer that is due, only when nothing else
// waits. On the thread that started the video system, peeking first pumps SDL and
// translates its events into input messages (key messages come with their WM_CHAR, so
// there is no separate translation step).
#pragma once

#include "os/window/PlatDefs.h"

struct PlatMsg
{
    PlatWindow window = nullptr; // null for messages posted to the thread
    std::uint32_t message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint32_t time = 0; // PlatGetTickCount when queued
    PlatPoint pt;           // cursor position (client coordinates) when queued
};

// Takes the next message for the window (null: any window of this thread and thread
// messages) into msg; removes it with PM_REMOVE. False when none is waiting.
bool PlatPeekMessage(PlatMsg* msg, PlatWindow window, unsigned options);
// Queues a message for the window's thread; a null window posts to the calling thread.
// Safe from any thread. False for a window that does not exist.
bool PlatPostMessage(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once (on the window's own thread). 0 for no window.
LRESULT PlatSendMessage(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Hands a message taken from the queue to its window procedure.
LRESULT PlatDispatchMessage(const PlatMsg* msg);
// What a window procedure does with messages it leaves alone: WM_CLOSE destroys the window,
// WM_NCHITTEST answers HTCLIENT, everything else gives 0.
LRESULT PlatDefWindowProc(PlatWindow window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT (wParam = exit code) to the calling thread's queue; it arrives once the
// queue is otherwise empty.
void PlatPostQuitMessage(int exitCode);

// Window timers: WM_TIMER with wParam = id every period (due ones coalesce into one message).
// Setting an existing id restarts it with the new period.
bool PlatSetTimer(PlatWindow window, std::uintptr_t id, unsigned periodMs);
bool PlatKillTimer(PlatWindow window, std::uintptr_t id);
