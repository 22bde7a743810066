#pragma once

// A 2D timeline: an ordered list of keyframes that show texture frames for given times, hold,
// jump to a label or index, switch to another timeline, run Lua code or only comment. The
// animation-file readers build one per timeline and hand it to its animated texture, which
// holds it; the timeline refers back to the texture weakly.

#include "core/sprites/timeline/TAnimation.h"

#include <memory>

namespace TS50
{

struct T2dKeyFrame
{
    enum : int32_t
    {
        kFrame = 0,   // show a texture frame for the time
        kJump = 1,    // jump to a keyframe (argument: an index, or a label)
        kSwitch = 2,  // switch to another timeline (argument: its name)
        kLua = 3,     // run Lua code (argument: the code)
        kHold = 4,    // keep the current frame for the time
        kComment = 5, // argument: any text
    };
    // Times with a meaning of their own.
    static constexpr int32_t kPause = -1;       // playback stops here
    static constexpr int32_t kDefaultTime = -2; // the timeline's frame time

    int32_t time = kPause; // milliseconds
    int32_t frame = 0;     // texture frame index, from 0
    int32_t kind = kHold;
    TString name;     // the keyframe's label
    TString argument; // jump target, timeline name, Lua code or comment
};

class TKeyFramedAnimation : public T2dAnimation
{
public:
    static TClassId ClassId();

    TKeyFramedAnimation(TString name, int32_t defaultFrameTime)
        : T2dAnimation(std::move(name)), mDefaultFrameTime(defaultFrameTime)
    {
    }

    const char* GetClassName() const override { return "TKeyFramedAnimation"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    float GetDuration() const override { return mDuration; }

    TCvVectorList<T2dKeyFrame>& GetKeyFrames() override { return mKeyFrames; }
    const TCvVectorList<T2dKeyFrame>& GetKeyFrames() const { return mKeyFrames; }
    // The index of the first keyframe with exactly that label, or -1.
    int FindFrame(const TString& label) const override;
    int GetDefaultFrameTime() const override { return mDefaultFrameTime; }
    void SetDefaultFrameTime(int milliseconds) override;
    std::shared_ptr<TAsset> GetOwner() const override { return mOwner.lock(); }
    void SetOwner(const std::weak_ptr<TAsset>& owner) { mOwner = owner; }

    // Called once the timeline is complete: every jump to a label becomes "index;label" (an
    // unknown label is logged and jumps to 0), then the duration is recomputed.
    void ResolveJumpTargets();
    // Seconds: the times of the frame and hold keyframes (pauses count 0).
    void RecalcDuration();
    // -1 gives 0; -2 gives instanceDefault, or the frame time when that is -2 too.
    int ResolveTime(int time, int instanceDefault) const;
    // 0 for the kinds that take no time (jump, switch, Lua).
    int GetKeyFrameTime(const T2dKeyFrame& keyFrame, int instanceDefault) const;

private:
    TCvVectorList<T2dKeyFrame> mKeyFrames;
    float mDuration = 0.0f;
    int32_t mDefaultFrameTime;
    std::weak_ptr<TAsset> mOwner;
};

// For "door<open>": the timeline part "open" (empty without "<") and the base name "door".
TString GetTimelineName(const TString& name);
TString GetAnimationBaseName(const TString& name);

} // namespace TS50
