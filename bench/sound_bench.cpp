// What 32 streaming voices cost, as a share of one core per second of audio:
//   MixVoices      the mixer alone: 32 playing buffers (half 44.1 kHz stereo, half 22.05 kHz
//                  mono, so half need rate conversion) mixed into one second of output;
//   CopyVoices     its floor: copying the same 32 seconds of PCM once;
//   StreamVoices   the whole path: 32 looping streamed Ogg sounds, each refilled by the sound
//                  manager's passes (every 30 ms) and mixed, for one second of output;
//   DecodeVoices   its floor: decoding the same 32 seconds with vorbisfile directly.
// Each item is one second of audio, so the time per item in seconds is the share of a core.
#include "BenchRatio.h"

#include "core/sound/TSound.h"
#include "core/sound/TSoundInstance.h"
#include "core/sound/TSoundManager.h"
#include "core/sound/TSoundManagerData.h"
#include "os/audio/AudioDevice.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

constexpr int kVoices = 32;
constexpr int kRate = 44100;

std::string Fixture(const char* name)
{
    return std::string(CV_SOUND_FIXTURES_DIR) + "/" + name;
}

void MixVoices(benchmark::State& state)
{
    AudioDevice::SetBackEnd(AudioDevice::BackEnd::Manual);
    std::unique_ptr<AudioDevice> device = AudioDevice::Create(nullptr);
    std::vector<std::unique_ptr<AudioBuffer>> buffers(kVoices);
    for (int i = 0; i < kVoices; ++i)
    {
        const AudioFormat format = i % 2 ? AudioFormat{22050, 1} : AudioFormat{44100, 2};
        device->CreateBuffer(format, 524288, &buffers[i]);
        void* data = nullptr;
        uint32_t bytes = 0;
        buffers[i]->Lock(0, 524288, &data, &bytes, nullptr, nullptr);
        int16_t* samples = static_cast<int16_t*>(data);
        for (uint32_t s = 0; s < bytes / 2; ++s)
            samples[s] = static_cast<int16_t>((s * 37 + i * 101) % 2000 - 1000);
        buffers[i]->SetVolume(-600);
        buffers[i]->Play(true);
    }
    std::vector<int16_t> out(kRate * 2);
    for (auto _ : state)
    {
        device->MixManual(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void CopyVoices(benchmark::State& state)
{
    // One second of each voice's own PCM: 16 of 176,400 bytes and 16 of 44,100.
    std::vector<uint8_t> source(kVoices * 176400, 1);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state)
    {
        size_t at = 0;
        for (int i = 0; i < kVoices; ++i)
        {
            const size_t bytes = i % 2 ? 44100 : 176400;
            std::memcpy(target.data() + at, source.data() + at, bytes);
            at += bytes;
        }
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void StreamVoices(benchmark::State& state)
{
    AudioDevice::SetBackEnd(AudioDevice::BackEnd::Manual);
    RegisterOggSoundFormat();
    TSoundManager manager(false);
    std::vector<std::shared_ptr<TSound>> sounds;
    std::vector<std::shared_ptr<TSoundInstance>> instances;
    for (int i = 0; i < kVoices; ++i)
    {
        const std::string path = "::" + Fixture(i % 2 ? "long.ogg" : "tone.ogg");
        auto sound = std::make_shared<TSound>(TString(path.c_str()), 0, false);
        if (!sound->Load())
        {
            state.SkipWithError("the sound fixtures are missing");
            return;
        }
        sounds.push_back(sound);
        instances.push_back(sound->Play(true, 0.0f));
    }
    // About 33 sound-thread passes to a second, the output mixed between them.
    constexpr int kPasses = 1000 / TSoundThread::kPassMilliseconds;
    std::vector<int16_t> out(kRate * 2);
    for (auto _ : state)
    {
        for (int pass = 0; pass < kPasses; ++pass)
        {
            manager.Update();
            GetDirectSound()->MixManual(out.data(), kRate / kPasses);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    manager.StopSounds(-1);
}

void DecodeVoices(benchmark::State& state)
{
    OggVorbis_File files[2];
    const char* names[2] = {"tone.ogg", "long.ogg"};
    for (int i = 0; i < 2; ++i)
    {
        if (ov_fopen(Fixture(names[i]).c_str(), &files[i]) != 0)
        {
            state.SkipWithError("the sound fixtures are missing");
            return;
        }
    }
    std::vector<char> pcm(176400);
    for (auto _ : state)
    {
        for (int i = 0; i < kVoices; ++i)
        {
            OggVorbis_File& file = files[i % 2];
            const long wanted = i % 2 ? 44100 : 176400;
            long got = 0;
            while (got < wanted)
            {
                int link = 0;
                long n = ov_read(&file, pcm.data() + got, static_cast<int>(wanted - got), 0, 2, 1,
                                 &link);
                if (n <= 0)
                {
                    ov_pcm_seek(&file, 0);
                    continue;
                }
                got += n;
            }
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetItemsProcessed(state.iterations());
    for (OggVorbis_File& file : files)
        ov_clear(&file);
}

} // namespace

BENCHMARK(MixVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeVoices)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"MixVoices", "CopyVoices"}, {"StreamVoices", "DecodeVoices"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to the raw floor (time per second of audio)", 12, 12);
    std::printf("\nshare of one core per second of audio, %d voices:\n", kVoices);
    for (const char* name : {"MixVoices", "StreamVoices"})
    {
        auto it = reporter.perItem.find(name);
        if (it != reporter.perItem.end())
            std::printf("  %-12s %6.2f %%\n", name, it->second / 1e9 * 100.0);
    }
    benchmark::Shutdown();
    return 0;
}
