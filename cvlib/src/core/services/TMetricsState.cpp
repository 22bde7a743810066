/*
 * Supplies the platform-backed metrics clock and the timer arithmetic that the block values read
 * at the moment a block is written.
 */
#include "core/services/TMetricsState.h"

#include "core/platform/TClock.h"
#include "core/platform/TPlatform.h"

namespace TS50
{

namespace
{

class TPlatformMetricsClock : public TMetricsClock
{
public:
    uint32_t GetTimer() override
    {
        // The platform timer is used only once a platform instance with its data exists; before
        // that the monotonic clock answers.
        if (TPlatform* platform = TPlatform::Instance(); platform && platform->GetPlatformData())
            return platform->GetTimer();
        return static_cast<uint32_t>(TClock::MonotonicMilliseconds());
    }
    std::time_t GetTime() override { return std::time(nullptr); }
};

} // namespace

std::shared_ptr<TMetricsClock> MakePlatformMetricsClock()
{
    return std::make_shared<TPlatformMetricsClock>();
}

TMetricsState::TMetricsState(std::shared_ptr<TMetricsClock> clock_)
    : clock(std::move(clock_)), runStartMs(clock->GetTimer())
{
}

int32_t TMetricsState::TimerTotal(const TString& name) const
{
    auto found = timers.find(name);
    if (found == timers.end())
        return 0;
    // Example: a timer started at 5000 ms with no earlier total holds -5000; read at 8000 ms, the
    // sum gives 3000.
    const int32_t t = found->second;
    // Unsigned sums wrap instead of overflowing.
    return t >= 0 ? t : static_cast<int32_t>(static_cast<uint32_t>(t) + Now());
}

uint32_t TMetricsState::TotalPlayMs() const
{
    // Unsigned subtraction keeps this run's span right even after the timer wraps past its top.
    return Now() - runStartMs + elapsedBaseMs;
}

TString TStatusValue::Get(TMetricsState& state)
{
    auto found = state.values.find(mKey);
    return found == state.values.end() ? TString() : found->second;
}

TString TElapsedTimeValue::Get(TMetricsState& state)
{
    return TString::Format("%d", state.TimerTotal(mTimer) / 1000);
}

} // namespace TS50
