/*
 * A pausable clock over a tick counter, either the OS performance counter or one set through
 * SetCounter. A zero stopTime means running; while it is nonzero, AdjustedCurrentTime returns it,
 * so every reading stands still. Start moves baseTime forward by the paused span, and each
 * GetTimeValues call advances lastElapsedTime, so elapsed covers only the time since the previous
 * query, start or stop.
 */
#include "core/platform/device/TDxTimer.h"

#include "os/window/PlatServices.h"

namespace TS50
{

TDxTimer::TDxTimer()
{
    SetCounter(nullptr, 0);
}

void TDxTimer::SetCounter(CounterFunc func, int64_t frequency)
{
    counter = func;
    ticksPerSecond = func != nullptr ? frequency : PlatGetPerformanceFrequency();
    // Clamped so the divisions in GetTimeValues never divide by zero or flip sign.
    if (ticksPerSecond <= 0)
    {
        ticksPerSecond = 1;
    }
}

int64_t TDxTimer::Now() const
{
    return counter != nullptr ? counter() : PlatGetPerformanceCounter();
}

int64_t TDxTimer::AdjustedCurrentTime() const
{
    return stopTime != 0 ? stopTime : Now();
}

void TDxTimer::Reset()
{
    int64_t now = AdjustedCurrentTime();
    baseTime = now;
    lastElapsedTime = now;
    stopTime = 0;
    stopped = false;
}

void TDxTimer::Start()
{
    int64_t now = Now();
    if (stopped)
    {
        // Example: stopped at tick 1000 and restarted at 1600, baseTime moves 600 later, so time
        // resumes where it stopped.
        baseTime += now - stopTime;
    }
    stopTime = 0;
    lastElapsedTime = now;
    stopped = false;
}

void TDxTimer::Stop()
{
    if (stopped)
    {
        return;
    }
    int64_t now = Now();
    stopTime = now;
    lastElapsedTime = now;
    stopped = true;
}

void TDxTimer::GetTimeValues(double* time, double* absoluteTime, float* elapsed)
{
    int64_t now = AdjustedCurrentTime();
    float e = static_cast<float>(static_cast<double>(now - lastElapsedTime) /
                                 static_cast<double>(ticksPerSecond));
    if (e < 0.0f)
    {
        e = 0.0f;
    }
    lastElapsedTime = now;
    if (absoluteTime != nullptr)
    {
        *absoluteTime = static_cast<double>(now) / static_cast<double>(ticksPerSecond);
    }
    if (time != nullptr)
    {
        *time = static_cast<double>(now - baseTime) / static_cast<double>(ticksPerSecond);
    }
    if (elapsed != nullptr)
    {
        *elapsed = e;
    }
}

TDxTimer* DxGetTimer()
{
    static TDxTimer timer;
    return &timer;
}

} // namespace TS50
