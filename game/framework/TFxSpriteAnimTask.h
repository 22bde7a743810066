#pragma once

// The one task that advances every effect sprite in fixed 12 ms steps (at most four a run)
// and takes finished effects out of their parents. It holds the sprites weakly: an effect
// lives as long as the scene or a wrapper holds it.

#include "core/script/TAnimTask.h"

#include <memory>
#include <set>

namespace TS50
{

class TFxSprite;

class TFxSpriteAnimTask : public TAnimTask
{
public:
    static constexpr int kStepMs = 12;
    static constexpr int kMaxSteps = 4;
    static constexpr int kIntervalMs = 15;

    // The shared task, made and handed to the platform's task list on first use; null when
    // there is no platform to run it.
    static TFxSpriteAnimTask* Instance();

    // Becomes the current task; its last run is now.
    TFxSpriteAnimTask();
    ~TFxSpriteAnimTask() override;

    bool Animate() override;
    void Register(const std::shared_ptr<TFxSprite>& sprite);
    int Count() const { return int(mSprites.size()); }

private:
    uint32_t mLastRun = 0;
    std::set<std::weak_ptr<TFxSprite>, std::owner_less<std::weak_ptr<TFxSprite>>> mSprites;
};

extern TFxSpriteAnimTask* gFxSpriteAnimTask;

} // namespace TS50
