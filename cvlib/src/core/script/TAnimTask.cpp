/*
 * Runs derived work on a 32-bit millisecond due time, mDue, that Ready compares with the current
 * time and DoTask moves on by the interval before each Animate. Time comes from the task's clock,
 * else the platform timer, else a monotonic clock. Comparisons use the signed difference, so they
 * hold across counter wraparound; mDue equal to kStopped marks a stopped task.
 */
#include "core/script/TAnimTask.h"

#include "core/platform/TClock.h"
#include "core/platform/TPlatform.h"

namespace TS50
{

TAnimTask::TAnimTask(std::shared_ptr<TClock> clock) : mClock(std::move(clock))
{
    mDue = GetTime();
}

TAnimTask::~TAnimTask() = default;

uint32_t TAnimTask::GetTime() const
{
    if (mClock)
        return mClock->Now();
    // Before the platform object exists (tools, tests) the engine time of the clocks stands in.
    if (TPlatform* platform = TPlatform::Instance())
        return platform->GetTimer();
    return TClock::MonotonicMilliseconds();
}

bool TAnimTask::Ready(int pass)
{
    if (pass == 1)
        return mDrawPass;
    if (IsStopped())
        return false;
    return int32_t(GetTime() - mDue) >= 0;
}

bool TAnimTask::DoTask()
{
    const uint32_t now = GetTime();
    // More than kMaxLateness behind, the due time restarts from now, so the backlog is not
    // replayed.
    if (int32_t(now - mDue) > kMaxLateness)
        mDue = GetTime();
    bool keep;
    do
    {
        mDue = mFromNow ? now + mInterval : mDue + mInterval;
        keep = Animate();
    } while (keep && mCatchUp && mDue < now);
    return keep;
}

uint32_t TAnimTask::SetInterval(int ms, int mode)
{
    mInterval = ms;
    mFromNow = false;
    mCatchUp = false;
    switch (mode)
    {
    case 0:
        mInterval = 0;
        break;
    case 1:
        mFromNow = true;
        break;
    case 3:
        mCatchUp = true;
        break;
    default:
        break;
    }
    // A running task in modes 0, 2 and 3 shifts its due time by ms; mode 1 or a stopped task
    // becomes due ms from now.
    if (!mFromNow && !IsStopped())
        mDue += ms;
    else
        mDue = GetTime() + ms;
    return mDue;
}

int TAnimTask::GetTimeSinceDue() const
{
    if (IsStopped())
        return -1;
    return int(GetTime() - mDue);
}

void TAnimTask::SetClock(std::shared_ptr<TClock> clock)
{
    const int sinceDue = GetTimeSinceDue();
    mClock = std::move(clock);
    if (!IsStopped())
        mDue = GetTime() - sinceDue;
}

void TAnimTask::Stop()
{
    mDue = kStopped;
    mDrawPass = false;
}

} // namespace TS50
