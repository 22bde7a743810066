// The frame clock: a pausable clock over the performance counter that the render pass
// queries once per frame.
#pragma once

#include <cstdint>

namespace TS50
{

class TDxTimer
{
public:
    // The counter the clock reads; the default is the OS layer's performance counter.
    using CounterFunc = int64_t (*)();

    TDxTimer();

    void Reset();
    void Start();
    void Stop();
    // time: seconds since the last reset, standing still while stopped; absoluteTime: the
    // counter in seconds; elapsed: seconds since the last query, start or stop (0 while
    // stopped and when the counter went backwards).
    void GetTimeValues(double* time, double* absoluteTime, float* elapsed);
    bool IsStopped() const { return stopped; }

    // Replaces the counter (tests drive the clock by hand); null restores the OS counter.
    void SetCounter(CounterFunc counter, int64_t ticksPerSecond);

private:
    int64_t Now() const;
    int64_t AdjustedCurrentTime() const;

    bool stopped = true;
    int64_t ticksPerSecond = 1;
    int64_t stopTime = 0;
    int64_t lastElapsedTime = 0;
    int64_t baseTime = 0;
    CounterFunc counter = nullptr;
};

// The process's frame clock, made on first use.
TDxTimer* DxGetTimer();

} // namespace TS50
