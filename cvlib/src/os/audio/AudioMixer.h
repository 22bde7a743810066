// The mixer behind a device: sums every playing buffer into device frames (44,100 Hz 16-bit
// stereo). Rates are converted with linear interpolation, mono goes to both channels, and the
// sum is clamped. It runs in the audio callback (or by hand for the manual back end) and takes
// only its own lock, never one of the engine's, so a sound thread that holds the engine's sound
// lock during a refill never stalls the output.
#pragma once

#include "os/audio/AudioBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace TS50
{

class AudioMixer : public std::enable_shared_from_this<AudioMixer>
{
public:
    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A new silent, stopped buffer registered with this mixer.
    AudioResult CreateBuffer(const AudioFormat& format, uint32_t bytes,
                             std::unique_ptr<AudioBuffer>* out);
    // Writes frames of interleaved stereo into out.
    void Mix(int16_t* out, int frames);
    int GetBufferCount() const;

private:
    friend class AudioBuffer;
    void Remove(AudioBuffer* buffer);
    void MixBuffer(AudioBuffer& buffer, int frames);

    mutable std::mutex mLock;
    std::vector<AudioBuffer*> mBuffers;
    std::vector<float> mSum;
};

} // namespace TS50
