#pragma once

// The engine-backed job runner: the job runs at once on the calling thread, so the game's
// background saves are done when they are started.

#include "game/framework/kxIThread.h"

namespace TS50
{

class kxCThreadCV : public kxIThread
{
public:
    // Returns once the job has returned; stack size and option have no use here.
    void Start(kxThreadJob job, void* userData, int stackSize, float option) override;
    bool IsFinished() override { return true; }

    bool mStarted = false;
    bool mFinished = false;
};

} // namespace TS50
