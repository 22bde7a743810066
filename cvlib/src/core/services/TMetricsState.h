// What the metrics handler keeps: the last value of every key, the per-key timers, the folder
// and files it writes, and the state of the block definition in progress; plus the status
// blocks (named lists of values written as one line) and the three kinds of block value.
#pragma once

#include "core/platform/TString.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace TS50
{

// The clocks the handler reads: the play-time clock (milliseconds, the platform's timer) and
// the wall clock for the time stamps. Tests put in their own.
class TMetricsClock
{
public:
    virtual ~TMetricsClock() = default;
    virtual uint32_t GetTimer() = 0;
    virtual std::time_t GetTime() = 0;
};

// The platform's timer (a monotonic clock before the platform exists) and the system time.
std::shared_ptr<TMetricsClock> MakePlatformMetricsClock();

class TStatusBlock;

enum : int32_t
{
    kParseIdle = 0,
    kParseSession = 1,
    kParseStatus = 2,
    kParseElapsed = 3,
    kParseSkipElapsed = 4,
};

struct TMetricsState
{
    explicit TMetricsState(std::shared_ptr<TMetricsClock> clock);

    // Current total of a timer in milliseconds (0 for a timer never set).
    int32_t TimerTotal(const TString& name) const;
    // Play time of this run plus the saved time of earlier runs, in milliseconds.
    uint32_t TotalPlayMs() const;
    uint32_t Now() const { return clock->GetTimer(); }

    std::shared_ptr<TMetricsClock> clock;
    TStringMap values;
    // 0 or more: a stopped timer holding its total; below 0: a running timer holding its
    // total minus the time at which it (re)started.
    std::map<TString, int32_t> timers;
    uint32_t runStartMs = 0;
    uint32_t elapsedBaseMs = 0;
    TString dataFolder;
    TString outputName = "/metrics.txt";
    TString outputPath;
    TString timePath;
    int32_t parseState = kParseIdle;
    TStatusBlock* currentBlock = nullptr;
};

class TGameStateValue
{
public:
    virtual ~TGameStateValue() = default;
    virtual TString Get(TMetricsState& state) = 0;
};

// A fixed text.
class TConstValue : public TGameStateValue
{
public:
    explicit TConstValue(TString text) : mText(text) {}
    TString Get(TMetricsState&) override { return mText; }

private:
    TString mText;
};

// The last value of a key (empty when the key never came).
class TStatusValue : public TGameStateValue
{
public:
    explicit TStatusValue(TString key) : mKey(key) {}
    TString Get(TMetricsState& state) override;

private:
    TString mKey;
};

// A timer's total in whole seconds.
class TElapsedTimeValue : public TGameStateValue
{
public:
    explicit TElapsedTimeValue(TString timer) : mTimer(timer) {}
    TString Get(TMetricsState& state) override;

private:
    TString mTimer;
};

class TStatusBlock
{
public:
    virtual ~TStatusBlock() = default;

    TString name;
    std::vector<std::shared_ptr<TGameStateValue>> values;
};

} // namespace TS50
