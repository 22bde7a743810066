#pragma once

// One playing voice of a sound, with its own clock, loop flag, volume, pause state and optional
// callback. The sound manager keeps it alive while it plays.

#include "core/platform/TString.h"

#include <atomic>
#include <memory>

namespace TS50
{

class TClock;
class TSound;
class TSoundCallBack;
class TSoundInstanceData;

class TSoundInstance : public std::enable_shared_from_this<TSoundInstance>
{
public:
    TSoundInstance(const std::shared_ptr<TSound>& sound, bool loop);
    virtual ~TSoundInstance();
    TSoundInstance(const TSoundInstance&) = delete;
    TSoundInstance& operator=(const TSoundInstance&) = delete;

    void Play(float fadeInSeconds);
    void Kill(float fadeOutSeconds);
    void SetVolume(float volume);
    // Sound thread: the voice's refill.
    void Update();
    void SetSystemPause(bool paused);
    int GetGroup() const;
    std::shared_ptr<TSound> GetSound() const;
    bool IsLooping() const { return mLoop; }
    // Sound thread: true once the voice finished (or its sound was dropped while playing).
    bool IsDonePlaying();
    void AttachVoice();
    TSoundCallBack* GetCallBack() const;
    void SetCallBack(TSoundCallBack* callback);

    std::shared_ptr<TClock> GetClock() const { return mClock; }
    TSoundInstanceData* GetVoice() const { return mVoice.get(); }
    bool IsSystemPaused() const { return mSystemPause; }

private:
    bool mSystemPause = false;
    // Also set by the sound thread when it kills an instance whose sound is gone.
    std::atomic<bool> mKilled{false};
    bool mLoop = false;
    int mGroup = 0;
    std::shared_ptr<TClock> mClock;
    std::weak_ptr<TSound> mWeakOwner;
    TString mSoundName;
    std::shared_ptr<TSound> mOwner;
    std::unique_ptr<TSoundInstanceData> mVoice;
};

} // namespace TS50
