// Streaming voices over the manual back end: the half-buffer refill sequence, one-shot and
// looping sources, the silent-half end, fades, the volume table, pause and resume.
#include "tests/core/sound/SoundTestSupport.h"

#include "core/platform/TClock.h"

using namespace TS50;
using namespace soundtest;

namespace
{

// Tests a streaming voice that plays its source through a device buffer of two halves. Play arms
// the buffer, and each Update under the manager's lock refills whichever half the play cursor has
// left, from a PatternSource whose samples encode their frame index. Mix plays the buffer into
// mOut. A one-shot ends once a half of pure silence follows its last frames. A voice without a
// buffer ends on its clock once the sound's length has passed. Fades and pauses are checked by
// moving Now() and calling SetVolume.
constexpr unsigned kHalfFrames = kSoundHalfBytes / 4; // 44.1 kHz stereo

class VoiceTest : public SoundTest
{
protected:
    // Each call replaces mSource and mClock, so mSource->reads and mClock refer to the voice made
    // last.
    std::unique_ptr<TSoundInstanceData> MakeVoice(unsigned frames, bool loop, int channels = 2,
                                                  int rate = 44100)
    {
        mSource = std::make_shared<PatternSource>(frames, channels, rate);
        mClock = TClock::Create();
        return std::make_unique<TSoundInstanceData>(mClock, mSource, nullptr, loop);
    }
    // Frame i of the buffer's left channel.
    int16_t BufferFrame(TSoundInstanceData& voice, unsigned frame)
    {
        void* first = nullptr;
        uint32_t bytes = 0;
        EXPECT_EQ(voice.GetBuffer()->Lock(frame * 4, 4, &first, &bytes, nullptr, nullptr),
                  AUDIO_OK);
        return *static_cast<int16_t*>(first);
    }
    // Updates (under the manager's lock, as the sound thread does) until the voice is done or
    // the frames ran out; each step plays a tenth of a half first. The halves filled, in order.
    std::vector<int> Run(TSoundInstanceData& voice, unsigned maxFrames)
    {
        std::vector<int> filled;
        int last = voice.GetLastFilledHalf();
        for (unsigned played = 0; played <= maxFrames && !voice.IsDone();)
        {
            {
                TMutexLock lock(mManager->GetLock());
                voice.Update();
            }
            // A half is recorded only when the last filled half changes, so updates that fill
            // nothing add no entry.
            if (voice.GetLastFilledHalf() != last || filled.empty())
            {
                if (voice.GetLastFilledHalf() != last)
                    filled.push_back(voice.GetLastFilledHalf());
                last = voice.GetLastFilledHalf();
            }
            // Playing a tenth of a half between updates moves the play cursor across a half
            // boundary about every ten steps, which gives the next Update a half to refill.
            Mix(kHalfFrames / 10);
            played += kHalfFrames / 10;
        }
        return filled;
    }

    std::shared_ptr<PatternSource> mSource;
    std::shared_ptr<TClock> mClock;
};

TEST_F(VoiceTest, FirstUpdateFillsTheFirstHalfThenStartsLooping)
{
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(kHalfFrames * 4, false);
    ASSERT_TRUE(voice->GetBuffer());
    EXPECT_TRUE(voice->IsStartPending());
    uint32_t status = 0;

    voice->Play(true, 0.0f);
    voice->GetBuffer()->GetStatus(&status);
    // Play alone does not start the buffer; the first Update fills half 1 and only then starts it
    // looping.
    EXPECT_EQ(status, 0u) << "playback waits for the first half";

    voice->Update();
    EXPECT_EQ(voice->GetLastFilledHalf(), 1);
    EXPECT_FALSE(voice->IsStartPending());
    voice->GetBuffer()->GetStatus(&status);
    EXPECT_EQ(status, kAudioStatusPlaying | kAudioStatusLooping);
    EXPECT_EQ(BufferFrame(*voice, 0), PatternSource::Value(0));

    // The write cursor is in the first half: the second is filled next, once.
    voice->Update();
    EXPECT_EQ(voice->GetLastFilledHalf(), 2);
    EXPECT_EQ(BufferFrame(*voice, kHalfFrames), PatternSource::Value(kHalfFrames));
    // A third Update while the cursor is still in the first half must not read the source again.
    const int reads = mSource->reads;
    voice->Update();
    EXPECT_EQ(mSource->reads, reads);

    // Past the middle, the first half gets the third half of the sound.
    Mix(kHalfFrames + 10);
    voice->Update();
    EXPECT_EQ(voice->GetLastFilledHalf(), 1);
    EXPECT_EQ(BufferFrame(*voice, 0), PatternSource::Value(2 * kHalfFrames));
    // mOut is interleaved stereo, so index 20 is the left sample of frame 10.
    EXPECT_EQ(mOut[20], PatternSource::Value(10)) << "the mix played the buffer";
}

TEST_F(VoiceTest, OneShotSoundsEndAfterTheirSilentHalf)
{
    // In "two and a half", halves 1 and 2 take frames up to 2 × kHalfFrames, half 1 takes the last
    // half-half padded with zeros, and half 2 is the silent one. An empty source makes half 1
    // itself silent.
    struct Case
    {
        const char* name;
        unsigned frames;
        std::vector<int> halves; // filled, in order, until done
        int silentHalf;
    } cases[] = {
        {"shorter than a half", 1000, {1, 2}, 2},
        {"exactly a half", kHalfFrames, {1, 2}, 2},
        {"three halves", kHalfFrames * 3, {1, 2, 1, 2}, 2},
        {"two and a half", kHalfFrames * 5 / 2, {1, 2, 1, 2}, 2},
        {"empty", 0, {1}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TSoundInstanceData> voice = MakeVoice(c.frames, false);
        voice->Play(true, 0.0f);
        // Twelve halves bound the run well past the longest case, five halves including its
        // silence.
        std::vector<int> filled = Run(*voice, kHalfFrames * 12);
        EXPECT_TRUE(voice->IsDone());
        EXPECT_FALSE(voice->IsPlaying());
        EXPECT_TRUE(voice->HasEnded());
        EXPECT_EQ(filled, c.halves);
        EXPECT_EQ(voice->GetSilentHalf(), c.silentHalf);
        uint32_t status = 1;
        voice->GetBuffer()->GetStatus(&status);
        EXPECT_EQ(status, 0u);
    }
}

TEST_F(VoiceTest, ShortSoundIsFollowedByZerosInItsHalf)
{
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(1000, false);
    voice->Play(true, 0.0f);
    voice->Update();
    EXPECT_EQ(BufferFrame(*voice, 999), PatternSource::Value(999));
    EXPECT_EQ(BufferFrame(*voice, 1000), 0);
    EXPECT_EQ(BufferFrame(*voice, kHalfFrames - 1), 0);
}

TEST_F(VoiceTest, LoopingSourceContinuesWithoutAGapAndNeverEnds)
{
    const unsigned frames = 1000; // not a divisor of the half
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(frames, true);
    voice->Play(true, 0.0f);
    Run(*voice, kHalfFrames * 6);
    EXPECT_FALSE(voice->IsDone());
    EXPECT_FALSE(voice->HasEnded());
    // Each half holds the source's frames in order, wrapping from its end to its start.
    void* first = nullptr;
    uint32_t bytes = 0;
    ASSERT_EQ(voice->GetBuffer()->Lock(0, gSoundBufferBytes, &first, &bytes, nullptr, nullptr),
              AUDIO_OK);
    const int16_t* samples = static_cast<const int16_t*>(first);
    int gaps = 0;
    for (unsigned frame = 1; frame < kHalfFrames; ++frame)
    {
        // The previous sample minus one is taken as its frame index, so each next sample must be
        // the one after it, wrapping to 0 after frame 999.
        const unsigned before = static_cast<unsigned>(samples[(frame - 1) * 2] - 1);
        gaps += samples[frame * 2] != PatternSource::Value((before + 1) % frames);
    }
    EXPECT_EQ(gaps, 0);
}

TEST_F(VoiceTest, LoopingSourceThatGivesNothingEndsInsteadOfSpinning)
{
    // A looping source with no frames stops after its first, silent fill instead of refilling
    // forever.
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(0, true);
    voice->Play(true, 0.0f);
    std::vector<int> filled = Run(*voice, kHalfFrames * 4);
    EXPECT_TRUE(voice->IsDone());
    EXPECT_EQ(filled, std::vector<int>{1});
}

TEST_F(VoiceTest, VolumeTable)
{
    struct Case
    {
        float volume;
        int32_t hundredths;
    } cases[] = {{0.0f, -10000}, {1.0f, 0},       {0.5f, -2500}, {0.75f, -1250},
                 {0.25f, -3750}, {0.001f, -4995}, {1.5f, 2500}};
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(1000, false);
    for (const Case& c : cases)
    {
        EXPECT_EQ(TSoundInstanceData::VolumeToHundredthsOfDb(c.volume), c.hundredths);
        voice->SetVolume(c.volume);
        int32_t applied = 1;
        voice->GetBuffer()->GetVolume(&applied);
        EXPECT_EQ(applied, std::min(c.hundredths, kAudioVolumeMax)) << c.volume;
    }
}

TEST_F(VoiceTest, FadesRampTheVolumeAndEndAsAsked)
{
    int32_t volume = 0;
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(kHalfFrames * 8, false);
    // A one-second fade in: the volume starts at −10000, and each SetVolume re-evaluates the ramp
    // at the current time.
    voice->Play(true, 1.0f);
    voice->Update();
    voice->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, -10000);
    Now() += 500;
    voice->SetVolume(1.0f);
    voice->GetBuffer()->GetVolume(&volume);
    // Halfway through the fade the effective volume is 0.5 of 1.0, hence −2500.
    EXPECT_EQ(volume, -2500);
    Now() += 501;
    voice->SetVolume(0.5f);
    voice->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, -2500) << "the fade is over; the plain volume holds";

    // A fading kill plays on until the fade is over.
    voice->Kill(0.2f);
    voice->SetVolume(1.0f);
    EXPECT_FALSE(voice->IsDone());
    Now() += 100;
    voice->SetVolume(1.0f);
    voice->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, -2500);
    Now() += 101;
    voice->SetVolume(1.0f);
    EXPECT_TRUE(voice->IsDone());
    EXPECT_FALSE(voice->IsPlaying());

    // A fading pause stops the buffer at the end but the voice lives on.
    std::unique_ptr<TSoundInstanceData> paused = MakeVoice(kHalfFrames * 8, false);
    paused->Play(true, 0.0f);
    paused->Update();
    // A 100 ms fading pause: after 101 ms the buffer has stopped, but the voice is not done.
    paused->Pause(true, 0.1f);
    Now() += 101;
    paused->SetVolume(1.0f);
    EXPECT_FALSE(paused->IsPlaying());
    EXPECT_FALSE(paused->IsDone());
}

TEST_F(VoiceTest, PauseKeepsThePositionAndResumeContinues)
{
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(kHalfFrames * 8, false);
    voice->Play(true, 0.0f);
    voice->Update();
    // Frames 0 to 4999 are played before the pause, so the first frame after resuming must be
    // 5000.
    Mix(5000);
    voice->Pause(true, 0.0f);
    Mix(5000);
    for (int16_t sample : mOut)
        EXPECT_EQ(sample, 0);
    voice->Pause(false, 0.0f);
    Mix(1);
    EXPECT_EQ(mOut[0], PatternSource::Value(5000));
    EXPECT_FALSE(voice->IsDone());
}

TEST_F(VoiceTest, PlayingFromTheStartAgainRestartsAPlayingVoice)
{
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(kHalfFrames * 8, false);
    voice->Play(true, 0.0f);
    voice->Update();
    voice->Update();
    Mix(kHalfFrames + 100);
    voice->Update();
    EXPECT_EQ(voice->GetLastFilledHalf(), 1);

    // The cursor is in the second half and half 1 holds the third half of the sound; playing from
    // the start again refills half 1 from frame 0 and moves the cursor back to it.
    voice->Play(true, 0.0f);
    voice->Update();
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(voice->GetLastFilledHalf(), 1);
    EXPECT_EQ(BufferFrame(*voice, 0), PatternSource::Value(0));
    Mix(10);
    EXPECT_EQ(mOut[0], PatternSource::Value(0)) << "heard from its start again";
    // Index 18 is the left sample of frame 9.
    EXPECT_EQ(mOut[18], PatternSource::Value(9));
}

TEST_F(VoiceTest, KillWithoutFadeIsDoneAtOnce)
{
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(kHalfFrames * 8, false);
    voice->Kill(0.0f);
    EXPECT_TRUE(voice->IsDone()) << "a voice that never played";
    std::unique_ptr<TSoundInstanceData> playing = MakeVoice(kHalfFrames * 8, false);
    playing->Play(true, 0.0f);
    playing->Update();
    playing->Kill(0.0f);
    EXPECT_TRUE(playing->IsDone());
    uint32_t status = 1;
    playing->GetBuffer()->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

TEST_F(VoiceTest, DestroyingAPlayingVoiceStopsAndReleasesItsBuffer)
{
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(kHalfFrames * 8, true);
    voice->Play(true, 0.0f);
    voice->Update();
    EXPECT_EQ(mDevice->GetBufferCount(), 1);
    voice.reset();
    EXPECT_EQ(mDevice->GetBufferCount(), 0);
    Mix(100);
    for (int16_t sample : mOut)
        EXPECT_EQ(sample, 0);
}

TEST_F(VoiceTest, FormatsTheDeviceRefusesLeaveTheVoiceOnItsClock)
{
    // Six channels are refused by the device, so there is no buffer and the error is logged.
    std::unique_ptr<TSoundInstanceData> voice = MakeVoice(44100, false, 6, 44100);
    EXPECT_FALSE(voice->GetBuffer());
    EXPECT_NE(LogText().find("DX Error: DSERR_BADFORMAT"), std::string::npos);
    // The clock must be resumed for the voice to time its length: 44100 frames at 44100 Hz last
    // 1000 ms, so the voice is done only after 1001.
    mClock->Resume();
    voice->Play(true, 0.0f);
    voice->Update();
    EXPECT_FALSE(voice->IsDone());
    Now() += 1001;
    voice->Update();
    EXPECT_TRUE(voice->IsDone());
}

TEST(VoiceWithoutDevice, IsDoneWhenItsClockPassesTheLength)
{
    TS50::TClock::SetTimeSource([] { return Now(); });
    Now() = 0;
    std::shared_ptr<TClock> clock = TClock::Create();
    // 22050 frames at 44100 Hz last 500 ms, so the voice is still going at exactly 500 ms and done
    // at 501.
    auto source = std::make_shared<PatternSource>(22050, 2, 44100);
    TSoundInstanceData voice(clock, source, nullptr, false);
    EXPECT_FALSE(voice.GetBuffer());
    clock->Resume();
    voice.Play(true, 0.0f);
    Now() += 500;
    voice.Update();
    EXPECT_FALSE(voice.IsDone());
    Now() += 1;
    voice.Update();
    EXPECT_TRUE(voice.IsDone());
    // The time source is reset so later tests do not read this test's Now().
    TS50::TClock::SetTimeSource(nullptr);
}

} // namespace
