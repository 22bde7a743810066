/*
 * Makes Now the base value plus the engine time elapsed since the last Reset, minus the time spent
 * paused since then. Every clock reads the engine time from one atomic function pointer, which
 * SetTimeSource replaces.
 */
#include "core/platform/TClock.h"

#include <atomic>
#include <chrono>

namespace TS50
{

namespace
{

std::atomic<TClock::TTimeSource> gTimeSource{&TClock::MonotonicMilliseconds};

uint32_t EngineTime()
{
    return gTimeSource.load()();
}

} // namespace

std::shared_ptr<TClock> TClock::Create()
{
    return std::make_shared<TClock>();
}

TClassId TClock::ClassId()
{
    // The address of this function serves as a unique class identifier.
    return reinterpret_cast<TClassId>(&TClock::ClassId);
}

void TClock::SetTimeSource(TTimeSource source)
{
    gTimeSource.store(source ? source : &TClock::MonotonicMilliseconds);
}

uint32_t TClock::MonotonicMilliseconds()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int TClock::Reset(int ms)
{
    mStart = int32_t(EngineTime());
    mBase = ms;
    mFrozen = ms;
    mPausedTotal = 0;
    return ms;
}

uint32_t TClock::Now() const
{
    if (mPaused)
        return uint32_t(mFrozen);
    // Unsigned arithmetic: the engine timer wraps, and so may the differences.
    return uint32_t(mBase) + (EngineTime() - uint32_t(mStart)) - uint32_t(mPausedTotal);
}

bool TClock::Pause()
{
    if (mPaused)
        return true;
    mFrozen = int32_t(Now());
    mPaused = true;
    return false;
}

void TClock::Resume()
{
    if (!mPaused)
        return;
    mPaused = false;
    if (!mStarted)
    {
        mStarted = true;
        Reset(0);
        return;
    }
    // Reset(0) at engine time 1000 and Pause at 1500 freeze the clock at 500. Resume at 1800 reads
    // 800 and adds 300 to the paused total, so Now continues from 500.
    mPausedTotal = int32_t(uint32_t(mPausedTotal) + Now() - uint32_t(mFrozen));
}

void TClock::Stop()
{
    Reset(0);
    mPaused = true;
}

} // namespace TS50
