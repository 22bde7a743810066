#pragma once

// One playback of an animation against a pausable clock. The base keeps the timing for any
// animation (2D timelines and 3D skeletal animations alike); `T2dAnimationInstance` walks a
// keyframe timeline as the clock advances: it shows texture frames, follows jumps and timeline
// switches, and runs the Lua code of keyframes in the window manager's script, where each
// instance has a table of its own in `gAnimData`.

#include "core/platform/TString.h"
#include "core/sprites/timeline/TKeyFramedAnimation.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TClock;

class TAnimationInstance : public std::enable_shared_from_this<TAnimationInstance>
{
public:
    // Without a clock a new one is made and started.
    TAnimationInstance(std::shared_ptr<TAnimation> animation, std::shared_ptr<TClock> clock);
    virtual ~TAnimationInstance();
    TAnimationInstance(const TAnimationInstance&) = delete;
    TAnimationInstance& operator=(const TAnimationInstance&) = delete;

    // Follows a clock that was set back: the start moves to its time.
    virtual void Update();
    // Seconds played, within 0 .. the animation's duration.
    virtual float GetPlayTime();
    virtual void SetAnimation(std::shared_ptr<TAnimation> animation);
    virtual void SetClock(std::shared_ptr<TClock> clock);
    // Pausing keeps the time; resuming moves the start by the paused span.
    virtual void Pause(bool pause);
    // Seconds since the start (up to the pause time while paused).
    virtual float GetElapsed();
    virtual void SetTime(float seconds);
    // Keeps the elapsed time as the start and releases the animation.
    virtual void Stop();

    // The skeletal animation code knows these two by other names.
    float GetCurrentTime() { return GetPlayTime(); }
    void Resync() { Update(); }

    std::shared_ptr<TAnimation> GetAnimation() const { return mAnimation; }
    std::shared_ptr<TClock> GetClock() const { return mClock; }
    bool IsPaused() const { return mPauseTime != 0; }

protected:
    int32_t Now() const;

    std::shared_ptr<TAnimation> mAnimation;
    int32_t mStart = 0;
    int32_t mPauseTime = 0; // 0 = running
    std::shared_ptr<TClock> mClock;
};

class T2dAnimationInstance : public TAnimationInstance
{
public:
    T2dAnimationInstance(std::shared_ptr<TAnimation> animation, std::shared_ptr<TClock> clock);
    // Drops the instance's table from `gAnimData`.
    ~T2dAnimationInstance() override;

    // Advances the timeline to the clock; called once per drawn frame.
    void Update() override;
    void SetAnimation(std::shared_ptr<TAnimation> animation) override;
    // A new clock restarts the timeline.
    void SetClock(std::shared_ptr<TClock> clock) override;
    // Resuming on a pause keyframe moves on to the next keyframe.
    void Pause(bool pause) override;
    // Timelines always restart at keyframe 0, whatever the offset.
    void SetTime(float seconds) override;

    // -1 until the timeline started.
    int GetTextureFrame() const { return mIndex == -1 ? -1 : mTextureFrame; }
    void SetTextureFrame(int frame) { mTextureFrame = frame; }
    // The texture loaded by a switch to another texture's timeline, or empty.
    std::shared_ptr<TAsset> GetTexture() const { return mTexture; }
    int KeyFrameCount() const;
    // Out of range: a pause-long hold.
    const T2dKeyFrame& CurrentKeyFrame() const;
    int GetIndex() const { return mIndex; }
    bool IsRunning() const { return mRunning; }
    int GetDefaultFrameTime() const { return mDefaultFrameTime; }
    std::shared_ptr<TKeyFramedAnimation> GetTimeline() const { return mTimeline; }
    // The key of this instance's table in `gAnimData`: unique for the process's life.
    TString LuaKey() const;

    bool SwitchTimeline(const TString& name);
    // Acts on the current keyframe; the milliseconds to wait (0 = go on at once).
    int ExecuteKeyFrame();
    // Past the last keyframe: stays on it and stops running.
    bool CheckEnd();
    void EnsureLuaTable();

private:
    int ExecuteLua(const T2dKeyFrame& keyFrame);
    int ExecuteUntilWait();
    TString FullName() const;

    std::shared_ptr<TKeyFramedAnimation> mTimeline;
    int32_t mLastTime = 0;
    int32_t mTimeBalance = 0;
    int32_t mIndex = -1;
    int32_t mTextureFrame = -1;
    int32_t mDefaultFrameTime = T2dKeyFrame::kDefaultTime;
    bool mJumpPending = false;
    int32_t mPendingIndex = 0;
    bool mRunning = true;
    bool mLuaTableMade = false;
    bool mSwitched = false;
    std::shared_ptr<TAsset> mTexture;
    uint64_t mSerial;
};

// The 2D timeline an animation is or stands for (through its delegates), or empty.
std::shared_ptr<TKeyFramedAnimation>
AsKeyFramedAnimation(const std::shared_ptr<TAnimation>& animation);
std::shared_ptr<T2dAnimationInstance> StartAnimationInstance(std::shared_ptr<TAnimation> animation,
                                                             std::shared_ptr<TClock> clock);

} // namespace TS50
