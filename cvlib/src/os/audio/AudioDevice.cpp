#include "os/audio/AudioDevice.h"

#include "os/audio/AudioMixer.h"

#include <SDL.h>

#include <atomic>

namespace TS50
{

namespace
{

std::atomic<AudioDevice::BackEnd> gBackEnd{AudioDevice::BackEnd::Sdl};

// Frames per callback: about 23 ms, short enough that a refill is never heard late.
constexpr int kCallbackFrames = 1024;

} // namespace

void AudioDevice::SetBackEnd(BackEnd backEnd)
{
    gBackEnd.store(backEnd);
}

AudioDevice::BackEnd AudioDevice::GetBackEnd()
{
    return gBackEnd.load();
}

AudioDevice::AudioDevice() : mMixer(std::make_shared<AudioMixer>()) {}

std::unique_ptr<AudioDevice> AudioDevice::Create(AudioResult* result)
{
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    if (gBackEnd.load() == BackEnd::Manual)
    {
        if (result)
            *result = AUDIO_OK;
        return device;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        if (result)
            *result = AUDIOERR_NODRIVER;
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kAudioDeviceChannels;
    wanted.samples = kCallbackFrames;
    wanted.callback = &AudioDevice::Callback;
    wanted.userdata = device->mMixer.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer always
    // writes the one format it knows.
    device->mSdlDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device->mSdlDevice == 0)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (result)
            *result = AUDIOERR_NODRIVER;
        return nullptr;
    }
    SDL_PauseAudioDevice(device->mSdlDevice, 0);
    if (result)
        *result = AUDIO_OK;
    return device;
}

AudioDevice::~AudioDevice()
{
    if (mSdlDevice != 0)
    {
        // Closing waits for a running callback, so the mixer is idle afterwards.
        SDL_CloseAudioDevice(mSdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioDevice::Callback(void* mixer, uint8_t* stream, int bytes)
{
    static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                         bytes / (kAudioDeviceChannels * 2));
}

AudioResult AudioDevice::CreateBuffer(const AudioFormat& format, uint32_t bytes,
                                      std::unique_ptr<AudioBuffer>* out)
{
    return mMixer->CreateBuffer(format, bytes, out);
}

bool AudioDevice::MixManual(int16_t* out, int frames)
{
    if (!IsManual())
        return false;
    mMixer->Mix(out, frames);
    return true;
}

int AudioDevice::GetBufferCount() const
{
    return mMixer->GetBufferCount();
}

} // namespace TS50
