/*
 * Checks how key-framed timelines sum their duration, resolve placeholder times, turn jump
 * arguments into an index and label, report their class kinds, hold their owner, and split
 * animation names. Each test builds keys with Key, pushes them into the timeline's key list, then
 * calls RecalcDuration or ResolveJumpTargets before reading results back.
 */
#include "core/sprites/timeline/TKeyFramedAnimation.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

// Fills all four fields of a key frame; name and argument are empty unless given.
T2dKeyFrame Key(int32_t time, int32_t kind, const char* name = "", const char* argument = "")
{
    T2dKeyFrame keyFrame;
    keyFrame.time = time;
    keyFrame.kind = kind;
    keyFrame.name = name;
    keyFrame.argument = argument;
    return keyFrame;
}

TEST(KeyFramedAnimationTest, DurationCountsFrameAndHoldKeyFrames)
{
    // The second argument is the default frame time in milliseconds; durations are read back in
    // seconds.
    TKeyFramedAnimation timeline("main", 50);
    timeline.GetKeyFrames().PushBack(Key(100, T2dKeyFrame::kFrame));
    timeline.GetKeyFrames().PushBack(Key(T2dKeyFrame::kDefaultTime, T2dKeyFrame::kFrame));
    timeline.RecalcDuration();
    // A 100 ms frame plus a frame on the 50 ms default gives 150 ms, read back as 0.15 seconds.
    EXPECT_FLOAT_EQ(timeline.GetDuration(), 0.15f);

    // Pauses count 0; jumps, switches and Lua take no time whatever their time says.
    timeline.GetKeyFrames().PushBack(Key(T2dKeyFrame::kPause, T2dKeyFrame::kHold));
    // The Lua key carries 500 but adds nothing to the duration.
    timeline.GetKeyFrames().PushBack(Key(500, T2dKeyFrame::kLua, "", "x = 1"));
    timeline.GetKeyFrames().PushBack(Key(20, T2dKeyFrame::kHold));
    timeline.RecalcDuration();
    // 150 ms, then 0 for the pause, 0 for the Lua key and 20 for the hold, makes 170 ms, so 0.17
    // seconds.
    EXPECT_FLOAT_EQ(timeline.GetDuration(), 0.17f);

    // The new default is applied without another RecalcDuration: 100 + 80 + 20 = 200 ms gives 0.2
    // seconds.
    timeline.SetDefaultFrameTime(80);
    EXPECT_FLOAT_EQ(timeline.GetDuration(), 0.2f);

    // Times read from files may be anything: their sum does not overflow.
    TKeyFramedAnimation longOne("long", 50);
    longOne.GetKeyFrames().PushBack(Key(2000000000, T2dKeyFrame::kFrame));
    longOne.GetKeyFrames().PushBack(Key(2000000000, T2dKeyFrame::kHold));
    longOne.RecalcDuration();
    // 2,000,000,000 twice is 4,000,000,000 ms, past the int32_t range, yet it comes out as
    // 4,000,000 seconds.
    EXPECT_FLOAT_EQ(longOne.GetDuration(), 4000000.0f);

    // -1 gives 0, -2 takes the fallback argument, a fallback of -2 takes the timeline's default
    // (now 80), and a non-negative time is kept.
    EXPECT_EQ(timeline.ResolveTime(-1, 30), 0);
    EXPECT_EQ(timeline.ResolveTime(-2, 30), 30);
    EXPECT_EQ(timeline.ResolveTime(-2, -2), 80);
    EXPECT_EQ(timeline.ResolveTime(7, 30), 7);
}

TEST(KeyFramedAnimationTest, JumpTargetsBecomeIndexAndLabel)
{
    TKeyFramedAnimation timeline("main", 50);
    auto& keys = timeline.GetKeyFrames();
    keys.PushBack(Key(-2, T2dKeyFrame::kFrame, "start"));
    keys.PushBack(Key(-2, T2dKeyFrame::kJump, "", "loop"));
    keys.PushBack(Key(-2, T2dKeyFrame::kJump, "", "2"));
    keys.PushBack(Key(-2, T2dKeyFrame::kFrame, "loop"));
    keys.PushBack(Key(-2, T2dKeyFrame::kJump, "", "nowhere"));
    keys.PushBack(Key(-2, T2dKeyFrame::kSwitch, "", "loop"));
    // Jump arguments that name a frame become "index;label", a numeric argument is left as it is,
    // and an unknown label gets index 0.
    timeline.ResolveJumpTargets();

    EXPECT_EQ(timeline.FindFrame("loop"), 3);
    // Frame lookup is case-sensitive, and -1 means no frame has that name.
    EXPECT_EQ(timeline.FindFrame("Loop"), -1);
    EXPECT_STREQ(keys[1].argument.CStr(), "3;loop");
    EXPECT_STREQ(keys[2].argument.CStr(), "2");
    EXPECT_STREQ(keys[4].argument.CStr(), "0;nowhere");
    EXPECT_STREQ(keys[5].argument.CStr(), "loop"); // only jumps are resolved
    // Only the two frame keys take time, each on the 50 ms default, so 0.1 seconds;
    // ResolveJumpTargets leaves the duration recalculated.
    EXPECT_FLOAT_EQ(timeline.GetDuration(), 0.1f);
}

TEST(KeyFramedAnimationTest, KindsNamesAndOwner)
{
    // Made shared so that it can be handed to SetOwner and observed after the owner is released.
    auto timeline = std::make_shared<TKeyFramedAnimation>("main", 50);
    // Every class up the chain answers true to both IsKindOf and IsA.
    for (TClassId id : {TKeyFramedAnimation::ClassId(), T2dAnimation::ClassId(),
                        TAnimation::ClassId(), TAsset::ClassId()})
    {
        EXPECT_TRUE(timeline->IsKindOf(id));
        EXPECT_TRUE(timeline->IsA(id));
    }
    EXPECT_STREQ(timeline->GetClassName(), "TKeyFramedAnimation");

    auto owner = std::make_shared<TKeyFramedAnimation>("owner", 0);
    timeline->SetOwner(owner);
    EXPECT_EQ(timeline->GetOwner(), owner);
    // Releasing the only strong reference makes GetOwner return null.
    owner.reset(); // the timeline does not keep its owner alive
    EXPECT_EQ(timeline->GetOwner(), nullptr);

    struct Case
    {
        const char* name;
        const char* timeline;
        const char* base;
    };
    // The text inside the last angle-bracket pair is the timeline name and everything before it is
    // the base; with no brackets the timeline name is empty and the base is the whole name.
    for (const Case& c : {Case{"door<open>", "open", "door"}, Case{"door", "", "door"},
                          Case{"a<b>c<d>", "d", "a<b>c"}})
    {
        EXPECT_STREQ(GetTimelineName(c.name).CStr(), c.timeline) << c.name;
        EXPECT_STREQ(GetAnimationBaseName(c.name).CStr(), c.base) << c.name;
    }
}

} // namespace
} // namespace TS50
