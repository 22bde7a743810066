// The whole path through SDL's disk audio driver: two Ogg sounds at known group volumes, decoded,
// streamed through their voices, mixed in the audio callback and written to a file. The captured
// samples hold each tone at the amplitude its volume gives.
#include "core/platform/TClock.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundInstance.h"
#include "core/sound/TSoundInstanceData.h"
#include "core/sound/TSoundManager.h"
#include "os/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace TS50;

namespace
{

// The amplitude of one frequency in the left channel of frames [start, start + count).
double Amplitude(const std::vector<int16_t>& stereo, size_t start, size_t count, double frequency)
{
    const double pi = 3.14159265358979323846;
    double re = 0.0;
    double im = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double phase = 2.0 * pi * frequency * static_cast<double>(i) / 44100.0;
        const double sample = stereo[(start + i) * 2];
        re += sample * std::cos(phase);
        im -= sample * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(count);
}

// The interleaved samples the disk driver has written so far.
std::vector<int16_t> ReadCapture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::shared_ptr<TSound> LoadFixture(const char* name, int group)
{
    auto sound = std::make_shared<TSound>(
        TString((std::string("::") + CV_SOUND_FIXTURES_DIR + "/" + name).c_str()), group, false);
    EXPECT_TRUE(sound->Load());
    return sound;
}

TEST(SoundMixIntegration, TwoSoundsAtKnownVolumesReachTheDiskDriver)
{
    const std::string capture = std::string(CV_TEST_BINARY_DIR) + "/mix-capture.raw";
    std::filesystem::remove(capture);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    AudioDevice::SetBackEnd(AudioDevice::BackEnd::Sdl);
    RegisterOggSoundFormat();

    // Half a second, whole periods of both tones, well inside the time both play: it begins
    // 0.3 s after the first sound was heard (the device writes silence before that).
    const size_t offset = 44100 * 3 / 10;
    const size_t count = 22050;
    std::vector<int16_t> samples;
    size_t first = 0;
    {
        TSoundManager manager;
        manager.SetGroupVolume(1, 0.9f);                            // -500 hundredths of a dB
        std::shared_ptr<TSound> tone = LoadFixture("tone.ogg", 0);  // 440 Hz stereo 44.1 kHz
        std::shared_ptr<TSound> other = LoadFixture("long.ogg", 1); // 1000 Hz mono 22.05 kHz
        std::shared_ptr<TSoundInstance> a = tone->Play(false, 0.0f);
        std::shared_ptr<TSoundInstance> b = other->Play(true, 0.0f);
        ASSERT_TRUE(a && a->GetVoice()->GetBuffer());
        ASSERT_TRUE(b && b->GetVoice()->GetBuffer());

        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            samples = ReadCapture(capture);
            first = 0;
            while (first < samples.size() / 2 && samples[first * 2] == 0)
                ++first;
            if (first < samples.size() / 2 && (first + offset + count) * 2 <= samples.size())
                break;
        }
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const size_t start = first + offset;
    ASSERT_LE((start + count) * 2, samples.size());

    const double full = 0.5 * 32767.0;
    EXPECT_NEAR(Amplitude(samples, start, count, 440.0), full * AudioBuffer::GainOf(0),
                full * 0.05);
    EXPECT_NEAR(Amplitude(samples, start, count, 1000.0), full * AudioBuffer::GainOf(-500),
                full * 0.05);
    EXPECT_LT(Amplitude(samples, start, count, 700.0), full * 0.02) << "nothing else is heard";
    for (size_t i = start; i < start + count; ++i)
        ASSERT_NEAR(samples[i * 2], samples[i * 2 + 1], 2) << "both sounds are centred";
    std::filesystem::remove(capture);
}

} // namespace
