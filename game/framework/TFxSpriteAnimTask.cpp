/*
 * Keeps one shared task, made on first request and added to the platform. Its constructor
 * publishes it through the global. Each run converts the elapsed time into fixed steps for the
 * weakly held effects. Expired or finished effects are dropped and detached from their parents.
 */
#include "game/framework/TFxSpriteAnimTask.h"

#include "core/platform/TPlatform.h"
#include "game/framework/TFxSprite.h"

#include <algorithm>

namespace TS50
{

TFxSpriteAnimTask* gFxSpriteAnimTask = nullptr;

TFxSpriteAnimTask* TFxSpriteAnimTask::Instance()
{
    if (gFxSpriteAnimTask)
        return gFxSpriteAnimTask;
    TPlatform* platform = TPlatform::Instance();
    if (!platform)
        return nullptr;
    // The constructor sets gFxSpriteAnimTask, so later calls return this task.
    auto* task = new TFxSpriteAnimTask();
    platform->AddTask(task);
    task->SetInterval(kIntervalMs, 1);
    return task;
}

TFxSpriteAnimTask::TFxSpriteAnimTask() : mLastRun(GetTime())
{
    gFxSpriteAnimTask = this;
}

TFxSpriteAnimTask::~TFxSpriteAnimTask()
{
    // The global is cleared only if it still points here.
    if (gFxSpriteAnimTask == this)
        gFxSpriteAnimTask = nullptr;
}

void TFxSpriteAnimTask::Register(const std::shared_ptr<TFxSprite>& sprite)
{
    mSprites.insert(sprite);
}

bool TFxSpriteAnimTask::Animate()
{
    const uint32_t now = GetTime();
    // Unsigned subtraction survives timer wraparound. 50 ms elapsed gives 4 steps, 100 ms is
    // capped at 4, and 10 ms gives 0. Because mLastRun becomes now, any remainder or excess time
    // is dropped.
    const int steps = int(std::min<uint32_t>((now - mLastRun) / kStepMs, kMaxSteps));
    // Effects may create child effects while they step: the set does not move its entries
    // on insertion, and each entry is stepped past before it is erased.
    for (auto it = mSprites.begin(); it != mSprites.end();)
    {
        const auto current = it++;
        const std::shared_ptr<TFxSprite> sprite = current->lock();
        if (sprite && !sprite->GetSystem().IsDone())
        {
            // An undrawn effect keeps its place but does not advance.
            for (int step = 0; step < steps && sprite->IsDrawn(); ++step)
                sprite->GetSystem().Update(kStepMs);
            continue;
        }
        mSprites.erase(current);
        if (sprite && sprite->mParent)
            sprite->mParent->RemoveChild(sprite);
    }
    mLastRun = now;
    // This returns false once no effect is left.
    return !mSprites.empty();
}

} // namespace TS50
