/*
 * Tests how skeletal animations are sampled and how weighted instances of them pose a skeleton. A
 * TSkeletalAnimation holds one channel per node, with key lists for rotation, translation and
 * scale. Sample turns a time into a key position using the key rate, blends the two neighbouring
 * keys, and uses slerp for the rotation. SkeletonBlendTest sends instances through
 * TSkeleton::ApplyAnimations. Each instance runs on a clock that reads a time source the fixture
 * controls, and the weighted samples are averaged into bone poses before UpdateWorldMatrices
 * chains them.
 */
#include "core/model3d/QuatHelpers.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/TSkeleton.h"
#include "core/platform/TClock.h"

#include "tests/core/model3d/Model3dTestSupport.h"

#include <cmath>
#include <numbers>

namespace TS50
{
namespace
{

using test::ColumnTranslation;
using test::ExpectNear;
using test::QuatAboutZ;

// Key k: a turn of k x 10 degrees about z, translation (k, 0, 0), scale (1 + k, 1, 1).
TAnimChannel RampChannel(const char* node, int keys)
{
    TAnimChannel channel;
    channel.nodeName = node;
    for (int k = 0; k < keys; ++k)
    {
        channel.rotations.push_back(QuatAboutZ(k * std::numbers::pi_v<float> / 18));
        channel.translations.emplace_back(static_cast<float>(k), 0.0f, 0.0f);
        // All three key lists grow together, so the channel is complete, and key k can be read
        // back from any of them.
        channel.scales.emplace_back(1.0f + k, 1.0f, 1.0f);
    }
    return channel;
}

// One key only: the bone stands still at that translation.
TAnimChannel StillChannel(const char* node, const TVec4& rotation, const TVec3& translation)
{
    TAnimChannel channel;
    channel.nodeName = node;
    channel.rotations.push_back(rotation);
    channel.translations.push_back(translation);
    channel.scales.emplace_back(1.0f, 1.0f, 1.0f);
    return channel;
}

// Every field starts at 7, so a Sample call that returns false can be shown to have left its
// outputs alone.
struct TSample
{
    bool found = false;
    TVec4 rotation{7, 7, 7, 7};
    TVec3 translation{7, 7, 7};
    TVec3 scale{7, 7, 7};
};

TSample SampleAt(const T3dAnimation& animation, const char* node, float seconds)
{
    TSample s;
    // Sample writes its three results through references and returns whether it found a usable
    // channel for the node.
    s.found = animation.Sample(node, seconds, s.rotation, s.translation, s.scale);
    return s;
}

TEST(SkeletalAnimationTest, SamplesAtAndBetweenKeysAndPastTheEnds)
{
    // Four reference keys over 1 second give a key rate of 4, and a time t falls at key position
    // 4t.
    const TSkeletalAnimation animation("walk", {RampChannel("four", 4), RampChannel("two", 2)},
                                       1.0f);
    EXPECT_EQ(animation.GetReferenceKeyCount(), 4);
    EXPECT_FLOAT_EQ(animation.GetKeyRate(), 4.0f);

    struct TCase
    {
        const char* node;
        float seconds;
        int key0; // the keys blended, and how far toward the second
        int key1;
        float a;
    };
    // For example, 0.6 s gives 0.6 x 4 = 2.4, which blends keys 2 and 3 with 0.4 toward key 3.
    // 0.75 s lands exactly on key 3, the last key. Negative times hold key 0 and later times hold
    // the last key.
    const TCase cases[] = {
        {"four", 0.0f, 0, 0, 0.0f},
        {"four", -2.0f, 0, 0, 0.0f},
        {"four", 0.6f, 2, 3, 0.4f},
        {"four", 0.75f, 3, 3, 0.0f},
        {"four", 0.9f, 3, 3, 0.0f},
        {"four", 5.0f, 3, 3, 0.0f},
        // A shorter channel is timed by the reference count: it reaches its last key early.
        {"two", 0.125f, 0, 1, 0.5f},
        {"two", 0.25f, 1, 1, 0.0f},
        {"two", 0.8f, 1, 1, 0.0f},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.node << " at " << c.seconds);
        const TSample s = SampleAt(animation, c.node, c.seconds);
        ASSERT_TRUE(s.found);
        const TAnimChannel& channel = animation.GetChannels()[c.node == TString("four") ? 0 : 1];
        // The expected translation is a straight linear blend of the two chosen keys; scale is
        // checked the same way.
        const TVec3 t =
            c.a * channel.translations[c.key1] + (1 - c.a) * channel.translations[c.key0];
        ExpectNear(s.translation, t, 1e-4f);
        ExpectNear(s.scale, c.a * channel.scales[c.key1] + (1 - c.a) * channel.scales[c.key0],
                   1e-4f);
        // Rotation must equal QuatSlerp of the same two keys, not a linear blend.
        ExpectNear(s.rotation, QuatSlerp(channel.rotations[c.key0], channel.rotations[c.key1], c.a),
                   1e-4f);
    }
}

TEST(SkeletalAnimationTest, OddChannelsAndDurations)
{
    TAnimChannel noKeys;
    noKeys.nodeName = "empty";
    TAnimChannel shortScales = RampChannel("short", 3);
    // Dropping one scale leaves this channel with 3 rotations and translations but only 2 scales.
    shortScales.scales.pop_back();
    const TSkeletalAnimation animation(
        "odd", {StillChannel("still", QuatAboutZ(1), TVec3(4, 5, 6)), noKeys, shortScales}, 2.0f);

    // A one-key channel returns that key at any time, including before zero and past the duration.
    for (float seconds : {-1.0f, 0.0f, 1.3f, 9.0f})
    {
        const TSample s = SampleAt(animation, "still", seconds);
        ASSERT_TRUE(s.found);
        ExpectNear(s.translation, TVec3(4, 5, 6));
    }
    // Missing, keyless and incomplete channels answer false and write nothing.
    for (const char* node : {"nobody", "empty", "short"})
    {
        SCOPED_TRACE(node);
        const TSample s = SampleAt(animation, node, 0.5f);
        EXPECT_FALSE(s.found);
        ExpectNear(s.translation, TVec3(7, 7, 7));
        ExpectNear(s.rotation, TVec4(7, 7, 7, 7));
    }

    // With no duration the key rate is infinite; every time gives the first key.
    const TSkeletalAnimation instant("instant", {RampChannel("four", 4)}, 0.0f);
    for (float seconds : {0.0f, 0.5f})
        ExpectNear(SampleAt(instant, "four", seconds).translation, TVec3(0, 0, 0));

    // A file may give an endless duration: no key position is finite, so key 0 holds (this
    // once indexed the keys at INT_MIN). At the end of a huge one the last key holds.
    const float endless = std::numeric_limits<float>::infinity();
    const TSkeletalAnimation forever("forever", {RampChannel("four", 4)}, endless);
    for (float seconds : {0.0f, 1.0f, endless})
        ExpectNear(SampleAt(forever, "four", seconds).translation, TVec3(0, 0, 0));
    const float huge = std::numeric_limits<float>::max();
    const TSkeletalAnimation lengthy("long", {RampChannel("four", 4)}, huge);
    // The key rate here is 4 / FLT_MAX, so sampling at FLT_MAX reaches position 4. That is past
    // the last key, so key 3 holds with translation (3, 0, 0).
    ExpectNear(SampleAt(lengthy, "four", huge).translation, TVec3(3, 0, 0));
}

TEST(SkeletalAnimationTest, KindsAndTheDelegateSearch)
{
    // An animation may have no channels, and it is loaded as soon as it is constructed.
    auto animation = std::make_shared<TSkeletalAnimation>("a", std::vector<TAnimChannel>{}, 1.0f);
    EXPECT_STREQ(animation->GetClassName(), "TSkeletalAnimation");
    EXPECT_EQ(animation->GetLoadState(), TAsset::kLoaded);
    for (TClassId id : {TSkeletalAnimation::ClassId(), T3dAnimation::ClassId(),
                        TAnimation::ClassId(), TAsset::ClassId()})
        EXPECT_TRUE(animation->IsKindOf(id));
    // FindT3dAnimation hands back the pointer it was given for a skeletal animation, and null for
    // null.
    EXPECT_EQ(FindT3dAnimation(animation), animation);
    EXPECT_EQ(FindT3dAnimation(nullptr), nullptr);
}

class SkeletonBlendTest : public testing::Test
{
protected:
    // The time source is a lambda that captures nothing, so the fake time must be static for the
    // lambda to read it.
    static uint32_t sNow;

    void SetUp() override
    {
        sNow = 10000;
        TClock::SetTimeSource([] { return sNow; });
        mClock = TClock::Create();
        mClock->Resume();
    }
    // The time source is put back after each test so that no other test reads the fake clock.
    void TearDown() override { TClock::SetTimeSource(nullptr); }

    std::shared_ptr<TAnimationInstance> Play(std::vector<TAnimChannel> channels, float weight)
    {
        auto animation = std::make_shared<TSkeletalAnimation>("a", channels, 1.0f);
        // Every instance of a test shares mClock, so moving sNow or resetting the clock moves all
        // of them.
        return std::make_shared<T3dAnimationInstance>(animation, mClock, weight);
    }

    void Apply(std::initializer_list<std::shared_ptr<TAnimationInstance>> instances)
    {
        TModel::TAnimationList list;
        for (const auto& instance : instances)
            list.PushBack(instance);
        mSkeleton.ApplyAnimations(list);
    }

    // The root has bind translation (0, 0, 1) and the arm, its child, has (1, 0, 0); the channels
    // drive only "arm".
    TSkeleton mSkeleton{"s",
                        {TBone("j0", "root", -1, ColumnTranslation(0, 0, 1)),
                         TBone("j1", "arm", 0, ColumnTranslation(1, 0, 0))}};
    std::shared_ptr<TClock> mClock;
};

uint32_t SkeletonBlendTest::sNow = 0;

TEST_F(SkeletonBlendTest, WeightsAverageTheSamples)
{
    Apply({Play({StillChannel("arm", QuatAboutZ(0), TVec3(1, 0, 0))}, 1.0f),
           Play({StillChannel("arm", QuatAboutZ(0), TVec3(0, 4, 0))}, 3.0f)});
    const TBone& arm = mSkeleton.GetBones()[1];
    ASSERT_TRUE(arm.IsPosed());
    // Weights 1 and 3 give (1 x (1, 0, 0) + 3 x (0, 4, 0)) / 4 = (0.25, 3, 0).
    ExpectNear(arm.GetTranslation(), TVec3(0.25f, 3.0f, 0.0f));
    ExpectNear(arm.GetScale(), TVec3(1, 1, 1));
    ExpectNear(arm.GetRotation(), QuatAboutZ(0));
    // No instance drives the root: it keeps its bind matrix.
    EXPECT_FALSE(mSkeleton.GetBones()[0].IsPosed());

    mSkeleton.UpdateWorldMatrices();
    // The root's bind translation (0, 0, 1) adds to the arm's blended (0.25, 3, 0).
    ExpectNear(arm.GetWorldMatrix(), ColumnTranslation(0.25f, 3.0f, 1.0f));
}

TEST_F(SkeletonBlendTest, ZeroTotalWeightLeavesBonesUnposedAndClocksAlone)
{
    // The arm is posed before Apply, so the test can show that a zero total weight takes the pose
    // away.
    mSkeleton.GetBones()[1].SetPose(QuatAboutZ(0), TVec3(1, 1, 1), TVec3(1, 1, 1));
    sNow += 5000;
    auto idle = Play({StillChannel("arm", QuatAboutZ(0), TVec3(1, 0, 0))}, 0.0f);
    // The clock is set back behind the instance's start; only a blended instance follows it.
    mClock->Reset(2000);
    // A null entry in the list is skipped, and the weight-0 instance adds nothing.
    Apply({idle, nullptr});
    EXPECT_FALSE(mSkeleton.GetBones()[1].IsPosed());
    // Its clock was never brought up to date, so the clock reset to 2000 now reads earlier than
    // the instance's start.
    EXPECT_LT(idle->GetElapsed(), 0.0f);

    static_cast<T3dAnimationInstance&>(*idle).SetWeight(1.0f);
    Apply({idle});
    EXPECT_TRUE(mSkeleton.GetBones()[1].IsPosed());
    // After it is blended once, the instance's elapsed time reads exactly 0 even though the clock
    // is behind its start.
    EXPECT_EQ(idle->GetElapsed(), 0.0f);
}

TEST_F(SkeletonBlendTest, OppositeQuaternionsCancelToZero)
{
    const TVec4 q = QuatAboutZ(0.5f);
    Apply({Play({StillChannel("arm", q, TVec3())}, 1.0f),
           Play({StillChannel("arm", -q, TVec3())}, 1.0f)});
    // The samples are not brought to the same sign before averaging, so q and -q with equal
    // weights sum to (0, 0, 0, 0).
    ExpectNear(mSkeleton.GetBones()[1].GetRotation(), TVec4(0, 0, 0, 0));
    // The zero rotation gives the identity rather than a collapsed matrix.
    mSkeleton.UpdateWorldMatrices();
    // Only the root's (0, 0, 1) is left, because the arm's rotation counts as the identity and its
    // translation is zero.
    ExpectNear(mSkeleton.GetBones()[1].GetWorldMatrix(), ColumnTranslation(0, 0, 1));
}

} // namespace
} // namespace TS50
