#pragma once

// What the sound manager tells about playing sounds: the end of a sound, or a timed event.
// The sound subsystem sits above the sprites, so the one link this class needs of it (dropping
// a destroyed callback from its queue) is EngineServices().sound.forgetCallBack, which its
// manager fills while it exists.

#include <memory>

namespace TS50
{

class TSoundInstance;
class TSoundCallBack;

class TSoundCallBack
{
public:
    // Event kinds.
    static constexpr int kSoundFinished = 0;
    static constexpr int kSoundTime = 1;

    TSoundCallBack() = default;
    // Unregisters from the sound manager, so no queued event can reach a destroyed callback.
    virtual ~TSoundCallBack();
    TSoundCallBack(const TSoundCallBack&) = delete;
    TSoundCallBack& operator=(const TSoundCallBack&) = delete;

    virtual void OnSoundEvent(std::shared_ptr<TSoundInstance> instance, int kind) = 0;
    // An event without due time.
    virtual void OnSoundFinished(std::shared_ptr<TSoundInstance> instance)
    {
        OnSoundEvent(std::move(instance), kSoundFinished);
    }
    // An event delivered at its due time on the instance's clock.
    virtual void OnSoundTime(std::shared_ptr<TSoundInstance> instance)
    {
        OnSoundEvent(std::move(instance), kSoundTime);
    }
};

} // namespace TS50
