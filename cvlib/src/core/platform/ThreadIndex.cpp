#include "core/platform/ThreadIndex.h"

#include <atomic>

namespace TS50
{

namespace
{
std::atomic<int32_t> gNextThreadIndex{0};

// A plain thread-local slot: it lives exactly as long as its thread, so threads that log during
// process exit never read a freed slot.
thread_local int32_t tThreadIndex = 0;
thread_local bool tThreadRegistered = false;
} // namespace

void RegisterThreadIndex()
{
    if (tThreadRegistered)
        return;
    tThreadIndex = gNextThreadIndex.fetch_add(1);
    tThreadRegistered = true;
}

int32_t GetThreadIndex()
{
    return tThreadIndex;
}

} // namespace TS50
