// Waiting in tests for what another party does in its own time: the X server, a second
// process, another thread. The wait is bounded by time, never by a count of passes: a working
// run pays only what the other party takes, a loaded two-core machine still has ample room, and
// a hung run fails after about ten seconds instead of hanging.
#pragma once

#include <chrono>
#include <thread>

namespace TS50::test
{

constexpr std::chrono::seconds kPatience{10};

// Runs `poll` (pumping messages, say), then looks at `done`, every few milliseconds until it
// holds (true) or the patience runs out (false).
template <class Done, class Poll> bool WaitUntil(Done done, Poll poll)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;)
    {
        poll();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

template <class Done> bool WaitUntil(Done done)
{
    return WaitUntil(done, [] {});
}

} // namespace TS50::test
