#pragma once

// The framework tests' scratch game folder (from the shared support), the effect task on a
// hand-set clock, and a scope without the rights that let root ignore file modes.

#include "tests/support/game/ScratchGameFolder.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"
#include "core/platform/TClock.h"
#include "game/framework/TFxSpriteAnimTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace frameworktest
{

// The effect task on a clock that reads a hand-set time: a test moves the time and runs the
// task itself, so that steps never depend on the machine's speed.
class HandClockedFxTask
{
public:
    HandClockedFxTask()
    {
        sNow = 1000;
        TS50::TClock::SetTimeSource(HandTime);
        task = std::make_unique<TS50::TFxSpriteAnimTask>();
        clock = TS50::TClock::Create();
        clock->Resume();
        task->SetClock(clock);
        // An empty first run takes its start.
        task->Animate();
    }
    ~HandClockedFxTask()
    {
        task.reset();
        TS50::TClock::SetTimeSource(nullptr);
    }
    // Moves the time on and runs the task once; false when the task has ended.
    bool Advance(uint32_t ms)
    {
        sNow += ms;
        return task->Animate();
    }

    std::shared_ptr<TS50::TClock> clock;
    std::unique_ptr<TS50::TFxSpriteAnimTask> task;

private:
    static uint32_t HandTime() { return sNow; }
    static inline uint32_t sNow = 1000;
};

// While it lives, the calling thread loses the rights that let root read and write files and
// folders whose modes forbid it, so the test sees what a player sees.
class ScopedNoPermissionOverride
{
public:
    ScopedNoPermissionOverride()
    {
        if (syscall(SYS_capget, &mHeader, mSaved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, mSaved, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        mChanged = syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    ~ScopedNoPermissionOverride()
    {
        if (mChanged)
            syscall(SYS_capset, &mHeader, mSaved);
    }

private:
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2]{};
    bool mChanged = false;
};

} // namespace frameworktest
