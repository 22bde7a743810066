#pragma once

#include "core/platform/ClassId.h"

#include <cstdint>
#include <memory>

namespace TS50
{

// A pausable millisecond clock over the engine timer, shared by windows, sounds and animations.
// It starts paused at 0; the first Resume starts it from 0. Not thread-safe.
class TClock : public std::enable_shared_from_this<TClock>
{
public:
    // The engine time in milliseconds (wrapping at 2^32).
    using TTimeSource = uint32_t (*)();

    static std::shared_ptr<TClock> Create();
    TClock() = default;
    virtual ~TClock() = default;

    static TClassId ClassId();
    virtual const char* GetClassName() const { return "TClock"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return id == ClassId(); }

    virtual void Resume();
    // True when the clock was already paused (then nothing changes).
    virtual bool Pause();
    // Back to 0 and paused.
    virtual void Stop();
    // Frozen while paused.
    virtual uint32_t Now() const;
    // Sets the value without changing whether the clock runs; returns ms.
    virtual int Reset(int ms);

    // Where every clock reads the engine time. Until the platform object offers its timer, a
    // monotonic millisecond count of the process; tests drive clocks with a hand-set time.
    static void SetTimeSource(TTimeSource source);
    static uint32_t MonotonicMilliseconds();

private:
    int32_t mStart = 0;
    int32_t mBase = 0;
    int32_t mFrozen = 0;
    int32_t mPausedTotal = 0;
    bool mPaused = true;
    bool mStarted = false;
};

} // namespace TS50
