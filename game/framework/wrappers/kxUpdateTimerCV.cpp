#include "game/framework/wrappers/kxUpdateTimerCV.h"

#include "game/framework/kxIGameLoop.h"

namespace TS50
{

kxUpdateTimerCV::kxUpdateTimerCV(kxIEngineLoop& engine, kxIGameLoop& game)
    : mEngine(engine), mGame(game), mLastStepTime(engine.GetTimer())
{
}

bool kxUpdateTimerCV::DoTask()
{
    const unsigned now = mEngine.GetTimer();
    // Unsigned arithmetic: a wrap of the clock still gives the right difference.
    const unsigned elapsed = now - mLastStepTime;
    if (elapsed < kMinStepMs)
    {
        // The last step time stays, so short frames add up to the next step.
        mLastStepLength = 0;
    }
    else
    {
        mLastStepLength = elapsed;
        mGame.Update(elapsed);
        mLastStepTime = now;
    }
    // Asked on every run: a quit chosen while no step runs must still end the game.
    if (mGame.IsQuitRequested())
        mEngine.Quit(0);
    return true;
}

} // namespace TS50
