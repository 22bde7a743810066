// A looping streaming buffer of PCM in its own format, played by the device's mixer.
//
// The engine refills it half by half: it reads the play and write cursors, locks the half the
// mixer is not reading, copies, unlocks. Stopping keeps the play position, so playing again
// continues from there. Volume is attenuation in hundredths of a decibel.
#pragma once

#include "os/audio/AudioTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class AudioMixer;

class AudioBuffer
{
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    // Byte offsets: the mixer reads at play; everything from write on may be rewritten.
    AudioResult GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    // Moves the play position (rounded down to whole frames).
    AudioResult SetCurrentPosition(uint32_t play);

    // The region (offset, bytes) as one or two pieces: the second is non-null when the region
    // wraps past the end of the buffer. The pieces point into the buffer itself.
    AudioResult Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                     void** second, uint32_t* secondBytes);
    AudioResult Unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes);

    // Without looping, playing stops at the end of the buffer and the position returns to 0.
    AudioResult Play(bool looping);
    AudioResult Stop();

    // Clamped to kAudioVolumeMin..kAudioVolumeMax.
    AudioResult SetVolume(int32_t hundredthsOfDb);
    AudioResult GetVolume(int32_t* hundredthsOfDb) const;
    AudioResult GetStatus(uint32_t* status) const;
    // Our buffers live in ordinary memory and are never lost.
    AudioResult Restore() { return AUDIO_OK; }

    const AudioFormat& GetFormat() const { return mFormat; }
    uint32_t GetSize() const { return static_cast<uint32_t>(mData.size()); }

    // The linear gain of an attenuation: 10^(volume / 2000); exactly 0 at kAudioVolumeMin.
    static float GainOf(int32_t hundredthsOfDb);

private:
    friend class AudioMixer;
    AudioBuffer(std::shared_ptr<AudioMixer> mixer, const AudioFormat& format, uint32_t bytes);

    std::shared_ptr<AudioMixer> mMixer;
    const AudioFormat mFormat;
    std::vector<uint8_t> mData;

    // Guarded by the mixer's lock: the audio callback reads and advances them.
    uint64_t mPosition = 0; // frames, 32.32 fixed point
    uint64_t mStep = 0;     // source frames per device frame, 32.32 fixed point
    int32_t mVolume = kAudioVolumeMax;
    float mGain = 1.0f;
    bool mPlaying = false;
    bool mLooping = false;
};

} // namespace TS50
