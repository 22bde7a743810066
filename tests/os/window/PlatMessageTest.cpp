/*
 * Drives the platform message queue through scripted steps and checks the order in which
 * PlatPeekMessage hands out posted, input, quit, paint and timer messages. It also checks that
 * posts from two threads keep each sender's order, that PM_NOREMOVE and a window filter leave the
 * queue intact, that a destroyed window's messages vanish, and what the default procedure answers.
 * Every test uses RecordingWindow, whose Drain empties the queue so leftovers from one case never
 * reach the next.
 */
#include "tests/os/window/PlatTestWindow.h"

#include <thread>

namespace
{
// Queues a synthetic SDL key-down for the given SDL window id, with the key derived from the
// scancode so both fields agree as in a real press. A failed ASSERT here ends only this helper,
// not the calling test.
void PushKey(Uint32 windowId, SDL_Scancode sc)
{
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.windowID = windowId;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
}

// One step of a scripted queue run.
enum class Step
{
    Post,       // WM_USER + n, posted
    Key,        // an input message (the space bar)
    Invalidate, // WM_PAINT due
    Timer,      // a timer that is always due
    Quit,       // quit posted
    Take,       // take one message and compare it with the next expected
};
} // namespace

// In the first script everything is queued before any take. The two posts and the key come out in
// arrival order, then the quit, then one paint, then the timer. Because the timer stays due, it is
// handed out again on the last take.
TEST(PlatMessage, QueueHandsOutPostedAndInputThenQuitThenPaintThenTimer)
{
    struct Script
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::uint32_t> expected;
    };
    const std::uint32_t kUser = WM_USER;
    // A take on an empty queue records WM_NULL, which is how the last two scripts show that two
    // invalidations give one paint and that the quit is handed out only once.
    const std::vector<Script> scripts = {
        {"all kinds at once",
         {Step::Quit, Step::Timer, Step::Invalidate, Step::Post, Step::Key, Step::Post, Step::Take,
          Step::Take, Step::Take, Step::Take, Step::Take, Step::Take, Step::Take},
         {kUser, kUser + 1, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER, WM_TIMER}},
        // A due timer waits for input that arrives meanwhile: timer, key, timer, timer.
        {"timer, key, timer, timer",
         {Step::Timer, Step::Take, Step::Key, Step::Take, Step::Take, Step::Take},
         {WM_TIMER, WM_KEYDOWN, WM_TIMER, WM_TIMER}},
        {"paint once per invalidation",
         {Step::Invalidate, Step::Invalidate, Step::Take, Step::Take},
         {WM_PAINT, WM_NULL}},
        {"quit after what was queued, once",
         {Step::Quit, Step::Post, Step::Take, Step::Take, Step::Take},
         {kUser, WM_QUIT, WM_NULL}},
    };
    for (const Script& script : scripts)
    {
        SCOPED_TRACE(script.name);
        // A fresh window per script, drained first, so messages from creating it never count as
        // takes.
        RecordingWindow rec("queue");
        ASSERT_NE(rec.window, nullptr);
        rec.Drain();
        // Posts are numbered from WM_USER in script order, matching the kUser and kUser + 1
        // entries of expected.
        std::uint32_t nextPost = kUser;
        std::vector<std::uint32_t> taken;
        for (Step step : script.steps)
        {
            switch (step)
            {
            case Step::Post:
                PlatPostMessage(rec.window, nextPost++, 0, 0);
                break;
            case Step::Key:
                PushKey(rec.SdlId(), SDL_SCANCODE_SPACE);
                break;
            case Step::Invalidate:
                PlatInvalidateWindow(rec.window);
                break;
            case Step::Timer:
                // Timer id 5 with period 0, so it is due on every peek; the id arrives in wParam,
                // and the timer is killed before the next script.
                PlatSetTimer(rec.window, 5, 0);
                break;
            case Step::Quit:
                // Exit code 3 travels in the quit's wParam, checked on the take that removes it.
                PlatPostQuitMessage(3);
                break;
            case Step::Take:
            {
                PlatMsg msg;
                // A peek that finds nothing records WM_NULL, marking an empty queue in the taken
                // list.
                taken.push_back(PlatPeekMessage(&msg, nullptr, PM_REMOVE) ? msg.message : WM_NULL);
                if (msg.message == WM_TIMER)
                {
                    EXPECT_EQ(msg.wParam, 5u);
                }
                if (msg.message == WM_QUIT)
                {
                    EXPECT_EQ(msg.wParam, 3u);
                }
                break;
            }
            }
        }
        EXPECT_EQ(taken, script.expected);
        // Kills the always-due timer and drains, so the next script's window starts with an empty
        // queue.
        PlatKillTimer(rec.window, 5);
        rec.Drain();
    }
}

// Two threads post 500 messages each with a running counter in wParam. The senders may interleave
// freely, but each one's counters must arrive as 0 to 499 in order.
TEST(PlatMessage, PostsFromOtherThreadsKeepTheirOrder)
{
    RecordingWindow rec;
    ASSERT_NE(rec.window, nullptr);
    constexpr int kPerThread = 500;
    auto poster = [&](std::uint32_t message)
    {
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_TRUE(PlatPostMessage(rec.window, message, WPARAM(i), 0));
    };
    std::thread a(poster, WM_USER + 1);
    std::thread b(poster, WM_USER + 2);
    a.join();
    b.join();
    const auto seen = rec.Drain();
    // Indexed by message minus WM_USER: slot 0 stays unused, and slots 1 and 2 hold each sender's
    // next expected counter.
    int next[3] = {0, 0, 0};
    for (const RecordedMsg& m : seen)
    {
        const int which = int(m.message - WM_USER);
        ASSERT_TRUE(which == 1 || which == 2);
        EXPECT_EQ(m.wParam, WPARAM(next[which]));
        ++next[which];
    }
    EXPECT_EQ(next[1], kPerThread);
    EXPECT_EQ(next[2], kPerThread);
}

// The filtered peek finds the second window's message even though the first window's was posted
// earlier. PM_NOREMOVE leaves both queued, so the unfiltered peek still sees the first.
TEST(PlatMessage, PeekWithoutRemovingFilterAndDeadWindows)
{
    RecordingWindow first("first");
    RecordingWindow second("second");
    ASSERT_NE(second.window, nullptr);
    PlatPostMessage(first.window, WM_USER, 1, 0);
    PlatPostMessage(second.window, WM_USER, 2, 0);

    PlatMsg msg;
    ASSERT_TRUE(PlatPeekMessage(&msg, second.window, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PlatPeekMessage(&msg, nullptr, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u); // still there, and first in line
    EXPECT_EQ(msg.window, first.window);

    // Messages of a destroyed window are dropped; posting to it fails.
    PlatWindow dead = first.window;
    // Destroying the first window drops its queued message, so the next removal yields the second
    // window's, and after that the queue is empty.
    ASSERT_TRUE(PlatDestroyWindow(dead));
    EXPECT_FALSE(PlatPostMessage(dead, WM_USER, 3, 0));
    EXPECT_EQ(PlatSendMessage(dead, WM_USER, 3, 0), 0);
    ASSERT_TRUE(PlatPeekMessage(&msg, nullptr, PM_REMOVE));
    EXPECT_EQ(msg.window, second.window);
    EXPECT_FALSE(PlatPeekMessage(&msg, nullptr, PM_REMOVE));

    // A thread message has no window and is not dispatched anywhere.
    ASSERT_TRUE(PlatPostMessage(nullptr, WM_USER + 7, 0, 0));
    ASSERT_TRUE(PlatPeekMessage(&msg, nullptr, PM_REMOVE));
    EXPECT_EQ(msg.window, nullptr);
    EXPECT_EQ(msg.message, WM_USER + 7);
    // With no window there is no procedure to call, so dispatch returns 0.
    EXPECT_EQ(PlatDispatchMessage(&msg), 0);
}

// Calling the default procedure directly bypasses the recording procedure, so the only recorded
// entry is the WM_DESTROY sent when WM_CLOSE destroys the window.
TEST(PlatMessage, DefaultProcedure)
{
    RecordingWindow rec("defproc");
    ASSERT_NE(rec.window, nullptr);
    EXPECT_EQ(PlatDefWindowProc(rec.window, WM_NCHITTEST, 0, 0), HTCLIENT);
    EXPECT_EQ(PlatDefWindowProc(rec.window, WM_USER, 0, 0), 0);
    EXPECT_EQ(PlatDefWindowProc(rec.window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(PlatIsWindow(rec.window));
    EXPECT_EQ(MessagesOf(rec.seen), std::vector<std::uint32_t>{WM_DESTROY});
}
