/*
 * Checks TRandom against fixed expected draws and against the ranges its outputs must stay in,
 * then drives TClock through a fake time source. The clock tests install FakeTime in SetUp, so
 * every clock reading returns gFakeTime, which each test moves by hand between calls; TearDown
 * removes the source again. A clock from Create starts paused at zero, and each step of Now,
 * Pause, Resume, Reset and Stop is checked by the elapsed count it leaves.
 */
#include "core/platform/TClock.h"
#include "core/platform/TRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

using namespace TS50;

TEST(Random, MatchesTheReferenceGenerator)
{
    TRandom random;
    // A fixed seed makes the sequence repeatable; only the ten-thousandth draw is compared, and it
    // still fails if any earlier step of the generator differs.
    random.Seed(5489);
    uint32_t last = 0;
    for (int i = 0; i < 10000; ++i)
        last = random.NextUInt32();
    EXPECT_EQ(last, 4123659995u);

    // The reference output of seeding by the array {0x123, 0x234, 0x345, 0x456}.
    const uint32_t words[] = {0x123, 0x234, 0x345, 0x456};
    // Seeding by an array restarts the sequence, so the five values below are the first draws
    // after it, whatever the loop above consumed.
    random.SeedArray(words, 4);
    for (uint32_t want : {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u})
        EXPECT_EQ(random.NextUInt32(), want);
}

TEST(Random, FractionsStayBelowOneAndRangesInside)
{
    TRandom random;
    std::set<int> faces;
    int lowest = 0;
    int highest = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const float f = random.NextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const int face = random.Range(1, 6);
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        faces.insert(face);
        // The whole span of int, which overflows in int arithmetic.
        const int wide = random.Range(INT_MIN, INT_MAX);
        lowest = std::min(lowest, wide);
        highest = std::max(highest, wide);
    }
    EXPECT_EQ(faces.size(), 6u);
    // Over 20000 draws of the full span, some value should land below half of INT_MIN and some
    // above half of INT_MAX; a squeezed or wrapped span would miss one side.
    EXPECT_LT(lowest, INT_MIN / 2);
    EXPECT_GT(highest, INT_MAX / 2);
    // A one-value range returns that value.
    EXPECT_EQ(random.Range(7, 7), 7);

    // A draw among the 128 largest, which a factor of exactly 2^-32 rounds up to 1 in float.
    random.Seed(14784396);
    // 0xFFFFFFEF is 17 below 2^32, so scaled it sits 17 x 2^-32 under 1, less than half the float
    // step below 1 (128 x 2^-32), and plain float rounding would give exactly 1.0f.
    EXPECT_EQ(random.NextUInt32(), 0xFFFFFFEFu);
    // Reseeding repeats that same draw for NextFloat, which must still stay below 1.
    random.Seed(14784396);
    EXPECT_LT(random.NextFloat(), 1.0f);
}

namespace
{

// Time seen by every clock while the fake source is installed; SetUp zeroes it so no value leaks
// between tests.
uint32_t gFakeTime = 0;
uint32_t FakeTime()
{
    return gFakeTime;
}

class ClockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gFakeTime = 0;
        TClock::SetTimeSource(&FakeTime);
    }
    // Clearing the source keeps later tests from reading this file's fake time.
    void TearDown() override { TClock::SetTimeSource(nullptr); }
};

} // namespace

TEST_F(ClockTest, PauseAndResumeContinueFromThePausedValue)
{
    auto clock = TClock::Create();
    gFakeTime = 400;
    // A new clock starts paused at zero, so the 400 ticks that passed are not counted.
    EXPECT_EQ(clock->Now(), 0u);
    gFakeTime = 1000;
    clock->Resume();
    gFakeTime = 1500;
    EXPECT_EQ(clock->Now(), 500u);
    // Pause returns whether the clock was already paused: false here, true on the second call.
    EXPECT_FALSE(clock->Pause());
    gFakeTime = 2000;
    EXPECT_TRUE(clock->Pause()); // already paused: nothing changes
    EXPECT_EQ(clock->Now(), 500u);
    gFakeTime = 3000;
    clock->Resume();
    // Resume continues from the held 500, so the 1000 ticks spent paused are skipped.
    EXPECT_EQ(clock->Now(), 500u);
    gFakeTime = 3100;
    EXPECT_EQ(clock->Now(), 600u);
    clock->Resume(); // running: nothing changes
    EXPECT_EQ(clock->Now(), 600u);

    // Reset sets the count to its argument and returns it; the clock keeps running, so 100 more
    // ticks give 350.
    EXPECT_EQ(clock->Reset(250), 250);
    EXPECT_EQ(clock->Now(), 250u);
    gFakeTime = 3200;
    EXPECT_EQ(clock->Now(), 350u);

    // Stop sets the count to zero and holds it there.
    clock->Stop();
    gFakeTime = 5000;
    EXPECT_EQ(clock->Now(), 0u);
    clock->Resume(); // not the first resume: continues from 0
    gFakeTime = 5040;
    EXPECT_EQ(clock->Now(), 40u);
}

TEST_F(ClockTest, CountsAcrossTheTimerWrap)
{
    auto clock = TClock::Create();
    gFakeTime = 0xFFFFFF00u;
    clock->Resume();
    gFakeTime = 0x100u;
    // Ticks are taken with unsigned wrap: from 0xFFFFFF00 to 0x100 is 0x100 + 0x100 = 0x200.
    EXPECT_EQ(clock->Now(), 0x200u);
    clock->Pause();
    gFakeTime = 0x300u;
    clock->Resume();
    gFakeTime = 0x310u;
    // Paused at 0x200 and resumed at 0x300, so 0x10 ticks later the count is 0x210.
    EXPECT_EQ(clock->Now(), 0x210u);
}

TEST_F(ClockTest, IdentityAndSharedSelf)
{
    auto clock = TClock::Create();
    EXPECT_STREQ(clock->GetClassName(), "TClock");
    EXPECT_TRUE(clock->IsKindOf(TClock::ClassId()));
    EXPECT_TRUE(clock->IsA(TClock::ClassId()));
    EXPECT_FALSE(clock->IsKindOf(nullptr));
    // Create hands out a shared pointer, so the object can give back a pointer to itself that
    // compares equal to it.
    EXPECT_EQ(clock->shared_from_this(), clock);
}
