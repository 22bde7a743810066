/*
 * Finds keyframes by label, turns label jumps into index jumps, and keeps the duration in seconds
 * as the sum of the frame and hold times. ResolveJumpTargets runs once every keyframe is in; both
 * it and SetDefaultFrameTime recompute the duration, so a changed frame time reaches it. The free
 * functions split a name such as "door<open>" at its last '<'.
 */
#include "core/sprites/timeline/TKeyFramedAnimation.h"

#include "core/platform/Log.h"

namespace TS50
{

TClassId TKeyFramedAnimation::ClassId()
{
    return reinterpret_cast<TClassId>(&TKeyFramedAnimation::ClassId);
}

bool TKeyFramedAnimation::IsKindOf(TClassId id) const
{
    return id == ClassId() || T2dAnimation::IsKindOf(id);
}

int TKeyFramedAnimation::FindFrame(const TString& label) const
{
    // A linear scan, so with duplicate labels the first one wins.
    for (size_t i = 0; i < mKeyFrames.Size(); ++i)
        if (mKeyFrames[i].name == label)
            return int(i);
    return -1;
}

void TKeyFramedAnimation::SetDefaultFrameTime(int milliseconds)
{
    mDefaultFrameTime = milliseconds;
    RecalcDuration();
}

void TKeyFramedAnimation::ResolveJumpTargets()
{
    for (size_t i = 0; i < mKeyFrames.Size(); ++i)
    {
        T2dKeyFrame& keyFrame = mKeyFrames[i];
        if (keyFrame.kind != T2dKeyFrame::kJump)
            continue;
        // An argument that starts with a digit is taken as an index and left alone; a jump already
        // rewritten as "index;label" starts with a digit too, so a second call changes nothing.
        const int first = keyFrame.argument.CharAt(0);
        if (first >= '0' && first <= '9')
            continue;
        int index = FindFrame(keyFrame.argument);
        if (index < 0)
        {
            DebugLog(TString::Format("Frame name not found: %s", keyFrame.argument.CStr()));
            index = 0;
        }
        // A jump to "loop" where "loop" labels keyframe 3 becomes "3;loop".
        keyFrame.argument = TString::Format("%d;%s", index, keyFrame.argument.CStr());
    }
    RecalcDuration();
}

void TKeyFramedAnimation::RecalcDuration()
{
    double total = 0; // times come from files: their sum must not overflow
    for (size_t i = 0; i < mKeyFrames.Size(); ++i)
    {
        const T2dKeyFrame& keyFrame = mKeyFrames[i];
        if (keyFrame.kind == T2dKeyFrame::kFrame || keyFrame.kind == T2dKeyFrame::kHold)
            total += GetKeyFrameTime(keyFrame, T2dKeyFrame::kDefaultTime);
    }
    mDuration = float(total / 1000.0);
}

int TKeyFramedAnimation::ResolveTime(int time, int instanceDefault) const
{
    if (time == T2dKeyFrame::kPause)
        return 0;
    if (time != T2dKeyFrame::kDefaultTime)
        return time;
    return instanceDefault != T2dKeyFrame::kDefaultTime ? instanceDefault : mDefaultFrameTime;
}

int TKeyFramedAnimation::GetKeyFrameTime(const T2dKeyFrame& keyFrame, int instanceDefault) const
{
    switch (keyFrame.kind)
    {
    case T2dKeyFrame::kJump:
    case T2dKeyFrame::kSwitch:
    case T2dKeyFrame::kLua:
        return 0;
    default:
        return ResolveTime(keyFrame.time, instanceDefault);
    }
}

TString GetTimelineName(const TString& name)
{
    // The last '<' and the last '>' are used: "a<b>" gives open 1 and close 3, so the one
    // character "b". Without a '>' after it, "door<open" gives everything after '<', "open".
    const int open = name.FindChar('<', kSearchBackward);
    if (open < 0)
        return TString();
    const int close = name.FindChar('>', kSearchBackward);
    return close > open ? name.Substring(open + 1, close - open - 1) : name.Substring(open + 1);
}

TString GetAnimationBaseName(const TString& name)
{
    // Everything before the last '<', so "door<open>" gives "door".
    const int open = name.FindChar('<', kSearchBackward);
    return open < 0 ? name : name.Substring(0, open);
}

} // namespace TS50
