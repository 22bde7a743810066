#pragma once

// A task of an engine task list that runs on a millisecond schedule, optionally on a pausable
// clock. Window timers, Lua scripts with their coroutines and the game's effect tasks derive
// from it and put their work in Animate.

#include "core/platform/TTask.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TClock;

class TAnimTask : public TTask
{
public:
    static constexpr uint32_t kStopped = 0xFFFFFFFFu;
    // A task this late drops its backlog instead of catching up.
    static constexpr int32_t kMaxLateness = 1000;

    // Due now, on the clock given (none = the engine timer).
    explicit TAnimTask(std::shared_ptr<TClock> clock = nullptr);
    ~TAnimTask() override;

    // Pass 1 answers the draw-pass flag; other passes: running and due.
    bool Ready(int pass) override;
    bool DoTask() override;
    // The derived class's work; false ends the task.
    virtual bool Animate() = 0;

    uint32_t GetTime() const;
    // Mode 0: every pass from the next due time; 1: counted from each run; 2: a period counted
    // from the previous due time; 3: like 2, and a late task runs until it is due again.
    // Starts a stopped task. Returns the new due time.
    uint32_t SetInterval(int ms, int mode);
    // -1 when stopped.
    int GetTimeSinceDue() const;
    // Switches the time source; the time since due stays what it was.
    void SetClock(std::shared_ptr<TClock> clock);
    void SetDrawPass(bool drawPass) { mDrawPass = drawPass; }
    void Stop();
    bool IsStopped() const { return mDue == kStopped; }

private:
    bool mDrawPass = false;
    uint32_t mDue = 0;
    int32_t mInterval = 0;
    bool mFromNow = false;
    bool mCatchUp = false;
    std::shared_ptr<TClock> mClock;
};

} // namespace TS50
