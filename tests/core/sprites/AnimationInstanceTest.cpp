// Keyframe timelines played by animation instances against a hand-driven clock, with the
// window manager's script running the Lua keyframes.

#include "core/platform/TClock.h"
#include "core/render/TAnimatedTexture.h"
#include "core/render/TNullTexture.h"
#include "core/script/TLuaTable.h"
#include "core/sprites/TAnimatedSprite.h"
#include "core/sprites/TAnimationInstance.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TS50
{
namespace
{

// Fake millisecond time source that every clock in these tests reads; tests advance it by hand,
// and SetUp puts it back to 1000 so each test starts from the same time.
uint32_t gNow = 0;

// Builds one keyframe by plain field assignment; the frame index defaults to 0, and the argument
// and name default to empty strings.
T2dKeyFrame Key(int32_t kind, int32_t time, int32_t frame = 0, const char* argument = "",
                const char* name = "")
{
    T2dKeyFrame keyFrame;
    keyFrame.kind = kind;
    keyFrame.time = time;
    keyFrame.frame = frame;
    keyFrame.argument = argument;
    keyFrame.name = name;
    return keyFrame;
}

class AnimationInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The time source is installed before TClock::Create so the new clock reads gNow from the
        // start.
        gNow = 1000;
        TClock::SetTimeSource([] { return gNow; });
        mClock = TClock::Create();
        mClock->Resume();
        mManager = std::make_unique<TWindowManager>();
        mScript = std::make_unique<TWindowScript>();
        mManager->SetScript(mScript.get());
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the script is detached before it is destroyed, so the
        // manager never points at a freed script, and the global time source is cleared last.
        mManager->SetScript(nullptr);
        mScript.reset();
        mManager.reset();
        TClock::SetTimeSource(nullptr);
    }

    std::shared_ptr<TKeyFramedAnimation> Timeline(std::initializer_list<T2dKeyFrame> keys)
    {
        // The 100 given with the name matches the 100 ms that the textureframe test expects for
        // one default frame time.
        auto timeline = std::make_shared<TKeyFramedAnimation>("main", 100);
        for (const T2dKeyFrame& key : keys)
            timeline->GetKeyFrames().PushBack(key);
        // Jump targets are resolved only after every key is pushed, so a jump such as "loop" can
        // name a key that comes later in the list.
        timeline->ResolveJumpTargets();
        return timeline;
    }
    std::shared_ptr<T2dAnimationInstance> Play(std::shared_ptr<TKeyFramedAnimation> timeline)
    {
        auto instance = StartAnimationInstance(std::move(timeline), mClock);
        // One Update applies the first keyframe, so a test can check the frame right after Play
        // without moving the clock.
        instance->Update();
        return instance;
    }
    // Advances the clock in steps of one drawn frame, updating after each.
    void Advance(T2dAnimationInstance& instance, int ms, int step = 10)
    {
        // Time moves in whole steps, so a span that is not a multiple of the step overshoots:
        // Advance(15) with step 10 runs two updates and moves 20 ms.
        for (int done = 0; done < ms; done += step)
        {
            gNow += step;
            instance.Update();
        }
    }
    bool LuaIsNil(const char* expression)
    {
        // The expression is pasted into the Lua text as is. The result goes through the global
        // probe and is returned by a second chunk that is asked for one result, which PopBool then
        // takes off the stack.
        mScript->DoLuaString(TString::Format("probe = (%s) == nil", expression));
        mScript->DoLuaString("return probe", -1, 1);
        return mScript->PopBool();
    }

    std::shared_ptr<TClock> mClock;
    std::unique_ptr<TWindowManager> mManager;
    std::unique_ptr<TWindowScript> mScript;
};

// Five 100 ms frames make a 500 ms timeline. After 150 ms it is on frame 1. The stall adds only
// 200 ms, giving 350 ms and frame 3. Another 400 ms passes the end, so it stops and stays on frame
// 4.
TEST_F(AnimationInstanceTest, FramesLastTheirTimeAndLagIsCaughtUpAtMost200ms)
{
    auto instance =
        Play(Timeline({Key(T2dKeyFrame::kFrame, 100, 0), Key(T2dKeyFrame::kFrame, 100, 1),
                       Key(T2dKeyFrame::kFrame, 100, 2), Key(T2dKeyFrame::kFrame, 100, 3),
                       Key(T2dKeyFrame::kFrame, 100, 4)}));
    EXPECT_EQ(instance->GetTextureFrame(), 0);
    Advance(*instance, 150);
    EXPECT_EQ(instance->GetTextureFrame(), 1);
    // A one-second stall moves the timeline on by 200 ms only.
    gNow += 1000;
    instance->Update();
    EXPECT_EQ(instance->GetTextureFrame(), 3);
    Advance(*instance, 400);
    EXPECT_FALSE(instance->IsRunning());
    EXPECT_EQ(instance->GetTextureFrame(), 4);
}

TEST_F(AnimationInstanceTest, KeyFrameKinds)
{
    // 0 frame, 1 comment, 2 hold, 3 jump to label "loop" (index 4), 4 frame 7 "loop",
    // 5 switch to a missing timeline (passed over), 6 jump by index to 4.
    auto instance = Play(
        Timeline({Key(T2dKeyFrame::kFrame, 100, 2), Key(T2dKeyFrame::kComment, 0, 0, "note"),
                  Key(T2dKeyFrame::kHold, 100), Key(T2dKeyFrame::kJump, 0, 0, "loop"),
                  Key(T2dKeyFrame::kFrame, 100, 7, "", "loop"),
                  Key(T2dKeyFrame::kSwitch, 0, 0, "missing"), Key(T2dKeyFrame::kJump, 0, 0, "4")}));
    EXPECT_EQ(instance->GetTextureFrame(), 2);
    // At 100 ms the zero-length comment is passed over and the hold at index 2 begins, without
    // changing the picture.
    Advance(*instance, 100);
    EXPECT_EQ(instance->GetIndex(), 2); // the hold keeps frame 2
    EXPECT_EQ(instance->GetTextureFrame(), 2);
    Advance(*instance, 100);
    // When the hold ends at 200 ms, the zero-length jump moves straight to the key labelled
    // "loop".
    EXPECT_EQ(instance->GetIndex(), 4);
    EXPECT_EQ(instance->GetTextureFrame(), 7);
    Advance(*instance, 100);
    EXPECT_EQ(instance->GetIndex(), 4); // looped through the failed switch and the jump
    EXPECT_TRUE(instance->IsRunning());
}

TEST_F(AnimationInstanceTest, PauseKeyFrameWaitsForResume)
{
    // The second key uses kPause in place of a length, so the timeline stops there until it is
    // resumed, no matter how much time passes.
    auto instance = Play(
        Timeline({Key(T2dKeyFrame::kFrame, 50, 1), Key(T2dKeyFrame::kFrame, T2dKeyFrame::kPause, 2),
                  Key(T2dKeyFrame::kFrame, 50, 3), Key(T2dKeyFrame::kFrame, 50, 4)}));
    Advance(*instance, 500);
    EXPECT_EQ(instance->GetTextureFrame(), 2);
    EXPECT_TRUE(instance->IsPaused());
    instance->Pause(true);
    // Resuming moves on to the next key at once, with no clock change, so frame 3 shows right
    // away. Frame 3 lasts 50 ms, so 60 ms later frame 4 shows.
    instance->Pause(false);
    EXPECT_EQ(instance->GetTextureFrame(), 3);
    Advance(*instance, 60);
    EXPECT_EQ(instance->GetTextureFrame(), 4);
}

TEST_F(AnimationInstanceTest, ClockTiming)
{
    auto timeline = Timeline({Key(T2dKeyFrame::kFrame, 1000, 0)});
    // Built directly rather than through Play, so no Update runs. Times are read in seconds from
    // the same fake clock.
    TAnimationInstance instance(timeline, mClock);
    gNow += 400;
    EXPECT_FLOAT_EQ(instance.GetElapsed(), 0.4f);
    // While paused, clock time is not added to the elapsed time: 400 ms plus 300 paused plus 100
    // more gives 0.5 s.
    instance.Pause(true);
    gNow += 300;
    EXPECT_FLOAT_EQ(instance.GetElapsed(), 0.4f);
    instance.Pause(false);
    gNow += 100;
    EXPECT_FLOAT_EQ(instance.GetCurrentTime(), 0.5f);
    gNow += 2000;
    // The single 1000 ms key gives a 1 s duration, so 2.5 s of clock time reads as 1.0.
    EXPECT_FLOAT_EQ(instance.GetPlayTime(), 1.0f); // capped at the duration
    instance.SetTime(0.25f);
    EXPECT_FLOAT_EQ(instance.GetElapsed(), 0.25f);
    // A clock set back moves the start with it.
    mClock->Reset(0);
    // Resetting the clock to 0 brings the play time back to 0 rather than making it negative.
    // After Resync, 100 ms reads as 0.1 s.
    EXPECT_FLOAT_EQ(instance.GetPlayTime(), 0.0f);
    instance.Resync();
    gNow += 100;
    EXPECT_FLOAT_EQ(instance.GetPlayTime(), 0.1f);
}

TEST_F(AnimationInstanceTest, LuaDelayThenJump)
{
    // The Lua key is reached at 100 ms. Its delay keeps the timeline on index 1 for 500 ms, and
    // then jumpto sends it back to index 0.
    auto instance =
        Play(Timeline({Key(T2dKeyFrame::kFrame, 100, 1),
                       Key(T2dKeyFrame::kLua, 0, 0, "thisAnim.delay = 500; thisAnim.jumpto = 0"),
                       Key(T2dKeyFrame::kFrame, 100, 9)}));
    Advance(*instance, 100);
    EXPECT_EQ(instance->GetIndex(), 1);
    // At 590 ms the 500 ms delay has not run out yet. At 610 ms it has, and index 0 shows frame 1
    // again.
    Advance(*instance, 490);
    EXPECT_EQ(instance->GetIndex(), 1);
    Advance(*instance, 20);
    EXPECT_EQ(instance->GetIndex(), 0);
    EXPECT_EQ(instance->GetTextureFrame(), 1);
}

TEST_F(AnimationInstanceTest, LuaTextureFrameShowsForOneDefaultFrameTime)
{
    // The Lua key sets the frame shown itself, and that frame lasts one default frame time (100
    // ms) before the frame-5 key takes over: it is still 3 at 90 ms and 5 at 110 ms.
    auto instance = Play(Timeline({Key(T2dKeyFrame::kLua, 0, 0, "thisAnim.textureframe = 3"),
                                   Key(T2dKeyFrame::kFrame, 100, 5)}));
    EXPECT_EQ(instance->GetTextureFrame(), 3);
    Advance(*instance, 90);
    EXPECT_EQ(instance->GetTextureFrame(), 3);
    Advance(*instance, 20);
    EXPECT_EQ(instance->GetTextureFrame(), 5);
}

TEST_F(AnimationInstanceTest, LuaTablesArePerInstanceAndNamesStayData)
{
    // A timeline name that would break out of a quoted Lua string stays plain data.
    auto timeline = std::make_shared<TKeyFramedAnimation>("x'] = 1; hacked = true; --", 100);
    timeline->GetKeyFrames().PushBack(
        Key(T2dKeyFrame::kLua, 0, 0, "seen = thisAnim.current.a; thisAnim.defaulttime = 40"));
    // This key's length comes from the instance's default frame time, which the Lua key before it
    // has just set to 40.
    timeline->GetKeyFrames().PushBack(Key(T2dKeyFrame::kFrame, T2dKeyFrame::kDefaultTime, 1));
    auto first = Play(timeline);
    auto second = Play(timeline);
    // Two instances of one timeline get separate Lua keys and so separate gAnimData tables. Each
    // Play runs the Lua key again, which overwrites the global seen with the same name.
    ASSERT_NE(first->LuaKey(), second->LuaKey());
    EXPECT_TRUE(LuaIsNil("hacked"));
    mScript->DoLuaString("return seen", -1, 1);
    EXPECT_STREQ(mScript->PopString().CStr(), "x'] = 1; hacked = true; --");
    EXPECT_EQ(first->GetDefaultFrameTime(), 40);

    const TString key = first->LuaKey();
    EXPECT_FALSE(LuaIsNil(TString::Format("gAnimData['%s']", key.CStr()).CStr()));
    // Dropping the last reference to an instance removes its gAnimData entry, while the other
    // instance's entry stays.
    first.reset();
    EXPECT_TRUE(LuaIsNil(TString::Format("gAnimData['%s']", key.CStr()).CStr()));
    EXPECT_FALSE(LuaIsNil(TString::Format("gAnimData['%s']", second->LuaKey().CStr()).CStr()));
}

TEST_F(AnimationInstanceTest, SetTimeRewindsToTheFirstKeyFrame)
{
    auto instance =
        Play(Timeline({Key(T2dKeyFrame::kFrame, 100, 0), Key(T2dKeyFrame::kFrame, 100, 1)}));
    Advance(*instance, 150);
    EXPECT_EQ(instance->GetIndex(), 1);
    // 2.5 s is past the 200 ms timeline, yet the instance goes back to index 0 and keeps running
    // instead of stopping.
    instance->SetTime(2.5f);
    EXPECT_EQ(instance->GetIndex(), 0);
    EXPECT_TRUE(instance->IsRunning());
}

TEST_F(AnimationInstanceTest, AnimatedSpriteWithoutTexture)
{
    // With no drawable, PlayAnimation creates no instance and the frame count is 1. A negative
    // frame becomes 0, but 5 is kept even though it is past that count.
    auto sprite = TAnimatedSprite::Create(0);
    sprite->PlayAnimation("main");
    EXPECT_FALSE(sprite->GetInstance());
    EXPECT_EQ(sprite->GetFrameCount(), 1);
    sprite->SetFrame(-2);
    EXPECT_EQ(sprite->GetFrame(), 0);
    sprite->SetFrame(5);
    EXPECT_EQ(sprite->GetFrame(), 5);

    auto child = TAnimatedSprite::Create(1);
    sprite->AddChild(child);
    child->StartAnimation(Timeline({Key(T2dKeyFrame::kFrame, 100, 0)}));
    // The depth argument controls how far down the tree the check looks: only the child is
    // animating, so depth 0 sees nothing and depth 1 finds it.
    EXPECT_FALSE(sprite->IsAnimating(0));
    EXPECT_TRUE(sprite->IsAnimating(1));
    EXPECT_EQ(AsAnimatedSprite(child), child);
    EXPECT_FALSE(AsAnimatedSprite(TSprite::Create(0)));
}

// A frame picture that notes its index when drawn.
class NotingFrame : public TNullTexture
{
public:
    // Each frame picture appends its index to a shared vector, which has to outlive the texture
    // that holds it.
    NotingFrame(int index, std::vector<int>* drawn) : mIndex(index), mDrawn(drawn) {}
    void Draw(const TDrawSpec&) override { mDrawn->push_back(mIndex); }
    int32_t GetWidth() override { return 4; }
    int32_t GetHeight() override { return 4; }

private:
    int mIndex;
    std::vector<int>* mDrawn;
};

TEST_F(AnimationInstanceTest, AnimatedSpriteDrawsTheFramesOfItsTimeline)
{
    std::vector<int> drawn;
    auto texture = std::make_shared<TAnimatedTexture>("sheet");
    TAnimatedTextureData& data = texture->GetData();
    for (int i = 0; i < 3; ++i)
    {
        // Frame entries and frame pictures are added in pairs, so frame i is drawn by the picture
        // with index i.
        data.frames.emplace_back();
        data.frameTextures.push_back(std::make_shared<NotingFrame>(i, &drawn));
    }
    // main shows frames 0 and 1, then switches to "tail", which shows frame 2.
    auto main = Timeline({Key(T2dKeyFrame::kFrame, 100, 0), Key(T2dKeyFrame::kFrame, 100, 1),
                          Key(T2dKeyFrame::kSwitch, 0, 0, "tail")});
    auto tail = Timeline({Key(T2dKeyFrame::kFrame, 100, 2)});
    main->SetOwner(texture);
    tail->SetOwner(texture);
    data.timelines["main"] = main;
    data.timelines["tail"] = tail;
    // The texture is marked loaded before the sprite uses it. After that, the sprite reports its
    // three frames.
    texture->SetLoadState(TAsset::kLoaded);

    auto sprite = TAnimatedSprite::Create(0);
    sprite->SetDrawable(texture);
    sprite->SetClock(mClock);
    EXPECT_EQ(sprite->GetFrameCount(), 3);
    sprite->PlayAnimation("main");
    std::vector<int> expected;
    // Each draw happens before the clock moves 10 ms. With 100 ms frames, each of frames 0, 1 and
    // 2 is drawn 10 times in a row, and the switch to "tail" happens with no gap.
    for (int step = 0; step < 30; ++step)
    {
        sprite->Draw(TDrawSpec(), -1);
        gNow += 10;
    }
    for (int frame = 0; frame < 3; ++frame)
        expected.insert(expected.end(), 10, frame);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(sprite->GetFrame(), 2);
    // After another 100 ms, "tail"'s only key has run out, so the sprite stops animating at any
    // depth.
    gNow += 100;
    sprite->Draw(TDrawSpec(), -1);
    EXPECT_FALSE(sprite->IsAnimating(0));

    // A name the texture lacks stops playback.
    sprite->PlayAnimation("nothing");
    EXPECT_FALSE(sprite->GetInstance());
}

} // namespace
} // namespace TS50
