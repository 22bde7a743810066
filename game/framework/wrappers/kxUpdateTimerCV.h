#pragma once

// The game's update task in the engine's task list: in the draw pass (pass 1) of every frame
// it runs one game step when at least 16 ms have passed since the last one, handing the game
// the whole time since then (a stall passes in one step, unclamped). The render callback
// reads the last step's length: 0 when the frame did not step.

#include "core/platform/TTask.h"

namespace TS50
{

class kxIEngineLoop;
class kxIGameLoop;

class kxUpdateTimerCV : public TTask
{
public:
    static constexpr unsigned kMinStepMs = 16;

    kxUpdateTimerCV(kxIEngineLoop& engine, kxIGameLoop& game);

    bool Ready(int pass) override { return pass == 1; }
    // Always true: the task stays for the whole run.
    bool DoTask() override;

    unsigned GetLastStepLength() const { return mLastStepLength; }

private:
    kxIEngineLoop& mEngine;
    kxIGameLoop& mGame;
    unsigned mLastStepTime;
    unsigned mLastStepLength = 0;
};

} // namespace TS50
