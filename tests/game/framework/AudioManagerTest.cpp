// The audio manager over the sound manager's manual back end: entries per played sound, their
// end, music, stopping and the cache.
#include "SoundTestSupport.h"

#include "core/sound/TSoundInstance.h"
#include "game/framework/wrappers/kxCAudioManagerCV.h"

using namespace TS50;
using namespace soundtest;

namespace
{

class AudioManagerTest : public SoundFolderTest
{
protected:
    void SetUp() override
    {
        SoundFolderTest::SetUp();
        mAudio = std::make_unique<kxCAudioManagerCV>();
    }
    void TearDown() override
    {
        mAudio.reset();
        SoundFolderTest::TearDown();
    }
    // Time passes with the output playing and the end events delivered, as in the game's frame.
    void Run(uint32_t milliseconds)
    {
        for (uint32_t t = 0; t < milliseconds; t += 25)
        {
            Advance(25);
            mManager->DispatchCallBacks();
        }
    }

    std::unique_ptr<kxCAudioManagerCV> mAudio;
};

} // namespace

TEST_F(AudioManagerTest, EffectsAndMusicStartAtThreeQuarters)
{
    EXPECT_FLOAT_EQ(mManager->GetVolume(0), 0.75f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1), 0.75f);
    mAudio->SetMasterVolume(0.5f);
    mAudio->SetGroupVolume(1.0f, 1);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1), 0.5f);
}

TEST_F(AudioManagerTest, TwoPlaysOfOneEffectEndIndependently)
{
    // A loop of the same file stands first in the list: an end must not take its entry.
    mAudio->Play("sfx/short", true, false, 0);
    mAudio->Play("sfx/short", false, false, 0);
    Run(50);
    mAudio->Play("sfx/short", false, false, 0);
    EXPECT_EQ(mAudio->GetEntryCount(), 3);
    EXPECT_EQ(mManager->GetInstanceCount(), 3);
    EXPECT_TRUE(mAudio->IsCached("sfx/short"));

    // The first one-shot ends at 100 ms on its own clock; the second, started 50 ms later,
    // keeps playing.
    Run(75);
    EXPECT_EQ(mAudio->GetEntryCount(), 2);
    EXPECT_TRUE(mAudio->IsPlaying("short"));
    Run(100);
    EXPECT_EQ(mAudio->GetEntryCount(), 1);
    EXPECT_TRUE(mAudio->IsPlaying("short")) << "the loop still plays";
    mAudio->StopAll(true);
    EXPECT_EQ(mAudio->GetEntryCount(), 0);
    EXPECT_FALSE(mAudio->IsPlaying("short"));
    // Once the one-shots have played out, no voice is left playing untracked.
    for (int i = 0; i < 200 && mManager->GetInstanceCount() > 0; ++i)
        Run(50);
    EXPECT_EQ(mManager->GetInstanceCount(), 0);
}

TEST_F(AudioManagerTest, MusicReplacesOtherMusicButDoesNotRestartItself)
{
    mAudio->PlayMusic("sfx/long");
    Run(200);
    ASSERT_EQ(mAudio->GetEntryCount(), 1);
    mAudio->PlayMusic("sfx/long");
    EXPECT_EQ(mAudio->GetEntryCount(), 1);
    EXPECT_EQ(mManager->GetInstanceCount(), 1);

    mAudio->Play("sfx/tone", false, false, 0);
    mAudio->PlayMusic("sfx/tone2");
    EXPECT_FALSE(mAudio->IsPlaying("long")) << "a file that does not exist still stops the old";
    EXPECT_FALSE(mAudio->IsCached("sfx/long"));
    EXPECT_TRUE(mAudio->IsPlaying("tone"));
    mAudio->PlayMusic("sfx/long");
    EXPECT_TRUE(mAudio->IsPlaying("sfx/long.ogg"));
    EXPECT_EQ(mAudio->GetEntryCount(), 2);
}

TEST_F(AudioManagerTest, StoppingBySubstringAndByGroup)
{
    mAudio->PlayMusic("sfx/long");
    mAudio->Play("sfx/tone", false, false, 0);
    mAudio->Play("sfx/tone", true, false, 0);
    // A sound the engine started itself.
    std::shared_ptr<TSoundInstance> engineSound = TSound::Get("sfx/short", true)->Play(true, 0);
    ASSERT_EQ(mAudio->GetEntryCount(), 3);

    mAudio->Stop("tone"); // only the first match
    EXPECT_EQ(mAudio->GetEntryCount(), 2);
    EXPECT_TRUE(mAudio->IsPlaying("tone"));

    mAudio->StopAll(true);
    EXPECT_EQ(mAudio->GetEntryCount(), 1);
    EXPECT_TRUE(mAudio->IsPlaying("long"));
    EXPECT_FALSE(mAudio->IsPlaying("tone"));
    Run(50);
    EXPECT_FALSE(engineSound->IsDonePlaying());

    mAudio->StopAll(false);
    EXPECT_EQ(mAudio->GetEntryCount(), 0);
    EXPECT_FALSE(mAudio->IsCached("sfx/long"));
    Run(50);
    EXPECT_TRUE(engineSound->IsDonePlaying());
}

TEST_F(AudioManagerTest, AMissingFileLeavesNoEntry)
{
    mAudio->Play("sfx/nothing", false, false, 0);
    mAudio->PlayMusic("sfx/nothing");
    EXPECT_EQ(mAudio->GetEntryCount(), 0);
    EXPECT_FALSE(mAudio->IsCached("sfx/nothing"));
    EXPECT_FALSE(mAudio->IsPlaying("nothing"));
    mAudio->Stop("nothing");
}
