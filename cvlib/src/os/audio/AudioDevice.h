// The sound output device: 44,100 Hz 16-bit stereo, with streaming buffers mixed into it.
//
// Two back ends: SDL's audio output (the mixer runs in SDL's audio callback), and a manual one
// that outputs nothing until a test or benchmark asks it to mix a number of frames.
#pragma once

#include "os/audio/AudioBuffer.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class AudioMixer;

class AudioDevice
{
public:
    enum class BackEnd
    {
        Sdl,
        Manual,
    };

    // The back end the next Create makes (SDL unless a test chose otherwise).
    static void SetBackEnd(BackEnd backEnd);
    static BackEnd GetBackEnd();

    // Opens the device; null with AUDIOERR_NODRIVER in result when there is no output.
    static std::unique_ptr<AudioDevice> Create(AudioResult* result);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // A stopped buffer of bytes (a whole number of frames) of PCM in the given format; the
    // buffer may outlive the device, it then simply is never heard.
    AudioResult CreateBuffer(const AudioFormat& format, uint32_t bytes,
                             std::unique_ptr<AudioBuffer>* out);

    bool IsManual() const { return mSdlDevice == 0; }
    // Manual back end: mixes the next frames into out (interleaved stereo) and advances every
    // playing buffer. False, with nothing written, on an SDL device.
    bool MixManual(int16_t* out, int frames);
    int GetBufferCount() const;

private:
    AudioDevice();
    static void Callback(void* mixer, uint8_t* stream, int bytes);

    std::shared_ptr<AudioMixer> mMixer;
    uint32_t mSdlDevice = 0;
};

} // namespace TS50
