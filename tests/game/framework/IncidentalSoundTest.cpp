// A level's incidental sounds: random waits between the minimum delay and the minimum plus the
// range, one random sound of the list each time, held in memory as an effect.

#include "tests/support/game/RecordingAudio.h"

#include "game/framework/GameRandom.h"
#include "game/framework/kxCIncidentalSFXGroup.h"

#include <gtest/gtest.h>

using namespace TS50;
using gametest::RecordingAudio;

namespace
{

TEST(IncidentalSounds, WaitBetweenTheMinimumAndTheMinimumPlusTheRange)
{
    RecordingAudio audio;
    const std::vector<TString> files = {"audio/sfx/drip.ogg", "audio/sfx/creak.ogg"};
    // Three seeds, each giving its own run of random waits, so the bounds are checked on more than
    // one sequence.
    for (uint32_t seed : {1u, 77u, 0xDEADBEEFu})
    {
        SCOPED_TRACE(seed);
        gRandomSeed = seed;
        audio.played.clear();
        // The constructor takes seconds: 15 and 15 become 15000 ms each, so every wait falls
        // between 15000 and 30000 ms.
        kxCIncidentalSFXGroup group(15, 15, files);
        EXPECT_EQ(group.GetMinDelay(), 15000);
        EXPECT_EQ(group.GetDelayRange(), 15000);
        // Millisecond steps over ten minutes: every gap, the first one included, is measured
        // from the previous sound.
        int lastPlay = 0;
        size_t heard = 0;
        // 600000 steps of one millisecond; a new entry in played marks a sound at time now.
        for (int now = 1; now <= 600000; ++now)
        {
            group.Update(1);
            if (audio.played.size() == heard)
                continue;
            heard = audio.played.size();
            EXPECT_GE(now - lastPlay, 15000);
            EXPECT_LE(now - lastPlay, 30000);
            lastPlay = now;
        }
        // Ten minutes with gaps of at most 30 s gives at least 600000 / 30000 = 20 sounds; gaps of
        // at least 15 s allow at most 40.
        EXPECT_GE(heard, 600000u / 30000u);
        EXPECT_LE(heard, 600000u / 15000u);
        for (const RecordingAudio::Played& played : audio.played)
        {
            EXPECT_TRUE(played.file == "audio/sfx/drip.ogg" ||
                        played.file == "audio/sfx/creak.ogg");
            EXPECT_FALSE(played.loop);
            EXPECT_FALSE(played.stream) << "held in memory";
            EXPECT_EQ(played.group, 0);
        }
    }
}

TEST(IncidentalSounds, OneLongStepPlaysOnceAndStartsAFreshWait)
{
    RecordingAudio audio;
    gRandomSeed = 5;
    // A range of 0 makes every wait exactly 2000 ms.
    kxCIncidentalSFXGroup group(2, 0, {"a.ogg"});
    EXPECT_EQ(group.GetTimeLeft(), 2000);
    group.Update(1999);
    EXPECT_TRUE(audio.played.empty());
    // A 60000 ms step overshoots the wait by 58000 ms yet plays one sound, and the time left goes
    // back to a full 2000 rather than carrying the overshoot.
    group.Update(60000);
    EXPECT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(group.GetTimeLeft(), 2000);
}

TEST(IncidentalSounds, NegativeDelaysCountAsZeroAndAnEmptyListStaysSilent)
{
    RecordingAudio audio;
    kxCIncidentalSFXGroup negative(-5, -3, {"a.ogg"});
    EXPECT_EQ(negative.GetMinDelay(), 0);
    EXPECT_EQ(negative.GetDelayRange(), 0);
    EXPECT_EQ(negative.GetTimeLeft(), 0);
    // With no time left, even a zero-millisecond update plays.
    negative.Update(0);
    negative.Update(16);
    EXPECT_EQ(audio.played.size(), 2u) << "no wait: a sound every update";

    // 1 << 30 seconds in milliseconds does not fit in an int; the wait must still come out
    // positive.
    kxCIncidentalSFXGroup huge(1 << 30, 1 << 30, {"a.ogg"});
    EXPECT_GT(huge.GetTimeLeft(), 0) << "a wait too long for an int is the longest one";

    audio.played.clear();
    kxCIncidentalSFXGroup empty(0, 0, {});
    EXPECT_TRUE(empty.PickRandomFile().IsEmpty());
    empty.Update(100);
    EXPECT_TRUE(audio.played.empty());
}

} // namespace
