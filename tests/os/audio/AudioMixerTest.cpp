// The audio layer on its manual back end: buffers, cursors, locks, volume and the mixer.
#include "os/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace TS50;

namespace
{

// Each test gets a device on the manual back end, whose output is produced only when MixManual is
// called, so mixed samples can be read back exactly.
class AudioMixerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AudioDevice::SetBackEnd(AudioDevice::BackEnd::Manual);
        // Preset to an error so the assertion proves Create wrote AUDIO_OK.
        AudioResult result = AUDIO_E_INVALIDARG;
        mDevice = AudioDevice::Create(&result);
        ASSERT_TRUE(mDevice);
        ASSERT_EQ(result, AUDIO_OK);
    }
    // The back end is process-wide state, so it is put back to Sdl for the tests that follow.
    void TearDown() override { AudioDevice::SetBackEnd(AudioDevice::BackEnd::Sdl); }

    // A buffer of the format whose every sample is the value.
    std::unique_ptr<AudioBuffer> Constant(int rate, int channels, int16_t value,
                                          uint32_t bytes = 4096)
    {
        // Samples are 16-bit; the format gives rate and channel count, and the size defaults to
        // 4096 bytes.
        std::unique_ptr<AudioBuffer> buffer;
        EXPECT_EQ(mDevice->CreateBuffer({rate, channels}, bytes, &buffer), AUDIO_OK);
        Fill(*buffer, [value](uint32_t) { return value; });
        return buffer;
    }
    template <typename F> void Fill(AudioBuffer& buffer, F valueOfSample)
    {
        void* first = nullptr;
        uint32_t firstBytes = 0;
        ASSERT_EQ(buffer.Lock(0, buffer.GetSize(), &first, &firstBytes, nullptr, nullptr),
                  AUDIO_OK);
        int16_t* samples = static_cast<int16_t*>(first);
        for (uint32_t i = 0; i < firstBytes / 2; ++i)
            samples[i] = valueOfSample(i);
        ASSERT_EQ(buffer.Unlock(first, firstBytes, nullptr, 0), AUDIO_OK);
    }
    std::vector<int16_t> Mix(int frames)
    {
        // Stereo output needs two samples per frame. The 12345 fill exposes any sample the mix
        // failed to write.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
        EXPECT_TRUE(mDevice->MixManual(out.data(), frames));
        return out;
    }

    std::unique_ptr<AudioDevice> mDevice;
};

TEST_F(AudioMixerTest, VolumeInHundredthsOfDbMapsToGain)
{
    struct Case
    {
        int32_t volume;
        float gain;
    } cases[] = {{0, 1.0f},           {-600, 0.50119f}, {-2000, 0.1f},  {-2500, 0.056234f},
                 {-5000, 0.0031623f}, {-10000, 0.0f},   {-20000, 0.0f}, {500, 1.0f}};
    // GainOf reads volume as hundredths of a decibel, gain = 10^(volume/2000). So -600 gives
    // 10^-0.3, about 0.50119, and -2000 gives 0.1. Volumes of -10000 and below give silence, and
    // anything above 0 stays at full gain.
    for (const Case& c : cases)
        EXPECT_NEAR(AudioBuffer::GainOf(c.volume), c.gain, 1e-5f) << c.volume;

    std::unique_ptr<AudioBuffer> buffer = Constant(44100, 2, 10000);
    int32_t volume = 1;
    // A volume below the floor is stored as kAudioVolumeMin.
    ASSERT_EQ(buffer->SetVolume(-20000), AUDIO_OK);
    ASSERT_EQ(buffer->GetVolume(&volume), AUDIO_OK);
    EXPECT_EQ(volume, kAudioVolumeMin);

    ASSERT_EQ(buffer->SetVolume(-2000), AUDIO_OK);
    ASSERT_EQ(buffer->Play(true), AUDIO_OK);
    std::vector<int16_t> out = Mix(8);
    // At -2000 the gain is 0.1, so each constant 10000 sample mixes to 1000.
    for (int16_t sample : out)
        EXPECT_EQ(sample, 1000);
}

TEST_F(AudioMixerTest, NothingPlayingGivesSilence)
{
    // The buffer exists but never plays, so the mix writes zeros over the whole 12345 fill.
    std::unique_ptr<AudioBuffer> stopped = Constant(44100, 2, 9000);
    for (int16_t sample : Mix(64))
        EXPECT_EQ(sample, 0);
}

TEST_F(AudioMixerTest, MonoGoesToBothChannelsAndSumsClamp)
{
    std::unique_ptr<AudioBuffer> mono = Constant(44100, 1, 3000);
    std::unique_ptr<AudioBuffer> stereo;
    ASSERT_EQ(mDevice->CreateBuffer({44100, 2}, 4096, &stereo), AUDIO_OK);
    // Even sample indexes are the left channel: left 1000, right -1000.
    Fill(*stereo, [](uint32_t i) { return static_cast<int16_t>(i % 2 == 0 ? 1000 : -1000); });
    mono->Play(true);
    stereo->Play(true);
    std::vector<int16_t> out = Mix(16);
    for (size_t i = 0; i < out.size(); i += 2)
    {
        // The mono 3000 goes to both sides: left 3000 + 1000 = 4000, right 3000 - 1000 = 2000.
        EXPECT_EQ(out[i], 4000);
        EXPECT_EQ(out[i + 1], 2000);
    }

    std::unique_ptr<AudioBuffer> loudA = Constant(44100, 2, 30000);
    std::unique_ptr<AudioBuffer> loudB = Constant(44100, 2, 30000);
    std::unique_ptr<AudioBuffer> lowA = Constant(44100, 2, -30000);
    std::unique_ptr<AudioBuffer> lowB = Constant(44100, 2, -30000);
    mono->Stop();
    stereo->Stop();
    loudA->Play(true);
    loudB->Play(true);
    // Two buffers at 30000 sum to 60000, which clamps to the 16-bit top of 32767. The pair at
    // -30000 clamps to -32768.
    EXPECT_EQ(Mix(4)[0], 32767);
    loudA->Stop();
    loudB->Stop();
    lowA->Play(true);
    lowB->Play(true);
    EXPECT_EQ(Mix(4)[0], -32768);
}

TEST_F(AudioMixerTest, RateConversionInterpolatesLinearly)
{
    // 22,050 Hz: every source frame spans two device frames, the second halfway to the next.
    std::unique_ptr<AudioBuffer> ramp;
    ASSERT_EQ(mDevice->CreateBuffer({22050, 1}, 2000, &ramp), AUDIO_OK);
    // The ramp holds 0, 100, 200 and so on, so the frames between its samples read 50, 150 and so
    // on.
    Fill(*ramp, [](uint32_t i) { return static_cast<int16_t>(i * 100); });
    ramp->Play(true);
    std::vector<int16_t> out = Mix(8);
    const int16_t expected[] = {0, 50, 100, 150, 200, 250, 300, 350};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i * 2], expected[i]) << i;

    uint32_t play = 0;
    uint32_t write = 0;
    ASSERT_EQ(ramp->GetCurrentPosition(&play, &write), AUDIO_OK);
    EXPECT_EQ(play, 8u); // 4 source frames of 2 bytes
    // The write cursor stands ahead of the play cursor.
    EXPECT_GT(write, play);
}

TEST_F(AudioMixerTest, LoopingWrapsAndOneShotStopsAtTheEnd)
{
    // 4 frames of stereo: 1, 2, 3, 4.
    std::unique_ptr<AudioBuffer> loop;
    ASSERT_EQ(mDevice->CreateBuffer({44100, 2}, 16, &loop), AUDIO_OK);
    // i / 2 + 1 gives both channels of frame f the value f + 1.
    Fill(*loop, [](uint32_t i) { return static_cast<int16_t>(i / 2 + 1); });
    loop->Play(true);
    // Ten frames from a four-frame loop wrap twice: 1 to 4, 1 to 4, then 1 and 2.
    std::vector<int16_t> out = Mix(10);
    const int16_t looped[] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i * 2], looped[i]);

    loop->Stop();
    // Stop keeps the position, so it is set back to the start before the one-shot play.
    loop->SetCurrentPosition(0);
    loop->Play(false);
    out = Mix(6);
    // A one-shot plays its four frames, then gives silence and clears its status to 0.
    const int16_t once[] = {1, 2, 3, 4, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i * 2], once[i]);
    uint32_t status = 99;
    ASSERT_EQ(loop->GetStatus(&status), AUDIO_OK);
    EXPECT_EQ(status, 0u);
}

TEST_F(AudioMixerTest, StopKeepsThePositionAndStatusFollows)
{
    std::unique_ptr<AudioBuffer> buffer;
    ASSERT_EQ(mDevice->CreateBuffer({44100, 2}, 4000, &buffer), AUDIO_OK);
    // Frame f holds the value f in both channels.
    Fill(*buffer, [](uint32_t i) { return static_cast<int16_t>(i / 2); });
    uint32_t status = 99;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);

    buffer->Play(true);
    buffer->GetStatus(&status);
    // Looping play sets both status flags, and Stop clears both.
    EXPECT_EQ(status, kAudioStatusPlaying | kAudioStatusLooping);
    Mix(100);
    buffer->Stop();
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    Mix(100);
    uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    // The first 100 frames moved the play cursor 100 × 2 channels × 2 bytes = 400 bytes. The 100
    // frames mixed after Stop did not move it.
    EXPECT_EQ(play, 400u);

    buffer->Play(true);
    // Play resumes from frame 100, whose value is 100.
    EXPECT_EQ(Mix(1)[0], 100);
}

TEST_F(AudioMixerTest, LockGivesTwoPiecesAcrossTheEnd)
{
    std::unique_ptr<AudioBuffer> buffer;
    ASSERT_EQ(mDevice->CreateBuffer({44100, 2}, 1024, &buffer), AUDIO_OK);
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    // 512 bytes from offset 512 end exactly at the 1024-byte end, so one piece is enough.
    ASSERT_EQ(buffer->Lock(512, 512, &first, &firstBytes, &second, &secondBytes), AUDIO_OK);
    EXPECT_EQ(firstBytes, 512u);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondBytes, 0u);
    // From offset 768, 512 bytes wrap: 256 up to the end and 256 from the start.
    ASSERT_EQ(buffer->Lock(768, 512, &first, &firstBytes, &second, &secondBytes), AUDIO_OK);
    EXPECT_EQ(firstBytes, 256u);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(secondBytes, 256u);
    // An offset equal to the size, a length beyond the size, and an unlock of nothing are all
    // refused.
    EXPECT_EQ(buffer->Lock(1024, 4, &first, &firstBytes, &second, &secondBytes),
              AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer->Lock(0, 2048, &first, &firstBytes, &second, &secondBytes),
              AUDIO_E_INVALIDARG);
    EXPECT_EQ(buffer->Unlock(nullptr, 0, nullptr, 0), AUDIO_E_INVALIDARG);
}

TEST_F(AudioMixerTest, BadFormatsAndSizesAreRefused)
{
    struct Case
    {
        AudioFormat format;
        uint32_t bytes;
        AudioResult result;
    } cases[] = {
        {{44100, 0}, 1024, AUDIOERR_BADFORMAT},
        {{44100, 6}, 1024, AUDIOERR_BADFORMAT},
        {{0, 2}, 1024, AUDIOERR_BADFORMAT},
        {{1000000, 2}, 1024, AUDIOERR_BADFORMAT},
        {{44100, 2}, 0, AUDIO_E_INVALIDARG},
        {{44100, 2}, 1023, AUDIO_E_INVALIDARG},
        {{8000, 1}, 2, AUDIO_OK},
    };
    // Channel counts 0 and 6 and rates 0 and 1000000 are refused as bad formats. Sizes of 0 bytes
    // and of 1023 bytes, which is no whole number of 4-byte stereo frames, are refused as bad
    // arguments. One 2-byte mono frame at 8000 is accepted.
    for (const Case& c : cases)
    {
        std::unique_ptr<AudioBuffer> buffer;
        EXPECT_EQ(mDevice->CreateBuffer(c.format, c.bytes, &buffer), c.result)
            << c.format.sampleRate << " " << c.format.channels << " " << c.bytes;
        // The out pointer receives a buffer only on success.
        EXPECT_EQ(buffer != nullptr, c.result == AUDIO_OK);
    }
    // Failed creates register nothing, and the one buffer that was created was released at the end
    // of its loop pass.
    EXPECT_EQ(mDevice->GetBufferCount(), 0);
}

TEST_F(AudioMixerTest, BufferOutlivesItsDevice)
{
    std::unique_ptr<AudioBuffer> buffer = Constant(44100, 2, 5);
    EXPECT_EQ(mDevice->GetBufferCount(), 1);
    // The device is destroyed while the buffer lives. The buffer still accepts Play and is
    // released afterwards.
    mDevice.reset();
    EXPECT_EQ(buffer->Play(true), AUDIO_OK);
    buffer.reset();
}

TEST(AudioSdlDevice, DummyDriverOpensAndIsNotManual)
{
    // The variable, set with overwrite on, selects SDL's built-in dummy driver, which opens with
    // no sound hardware. It stays set for the rest of the process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice::SetBackEnd(AudioDevice::BackEnd::Sdl);
    AudioResult result = AUDIO_E_INVALIDARG;
    std::unique_ptr<AudioDevice> device = AudioDevice::Create(&result);
    ASSERT_TRUE(device);
    EXPECT_EQ(result, AUDIO_OK);
    EXPECT_FALSE(device->IsManual());
    int16_t out[4];
    // A device that is not manual refuses MixManual.
    EXPECT_FALSE(device->MixManual(out, 2));
}

TEST(AudioSdlDevice, NoDriverGivesNoDevice)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioDevice::SetBackEnd(AudioDevice::BackEnd::Sdl);
    // Preset to success so the check proves Create reported AUDIOERR_NODRIVER.
    AudioResult result = AUDIO_OK;
    EXPECT_FALSE(AudioDevice::Create(&result));
    EXPECT_EQ(result, AUDIOERR_NODRIVER);
}

} // namespace
