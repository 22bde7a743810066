/*
 * Keeps raw pointers to live buffers. CreateBuffer adds them and each buffer's destructor takes
 * itself out through Remove. Mix holds the one lock, sums every playing buffer into the float
 * array mSum, then clamps and rounds the sum into 16-bit output. MixBuffer advances a buffer's
 * 32.32 position by its step, interpolates between a frame and the next, and stores the new
 * position.
 */
#include "os/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

namespace
{

// Largest accepted buffer: 64 MiB.
constexpr uint32_t kMaxBufferBytes = 64u * 1024 * 1024;
// 2^-32, which turns the low 32 bits of a position into a fraction in 0..1.
constexpr float kFractionScale = 1.0f / 4294967296.0f;

} // namespace

AudioResult AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes,
                                     std::unique_ptr<AudioBuffer>* out)
{
    if (!out)
        return AUDIO_E_INVALIDARG;
    // Cleared first, so every failure leaves out null.
    out->reset();
    if (format.channels < 1 || format.channels > 2 || format.sampleRate < kAudioMinRate ||
        format.sampleRate > kAudioMaxRate)
        return AUDIOERR_BADFORMAT;
    if (bytes == 0 || bytes > kMaxBufferBytes || bytes % format.BlockAlign() != 0)
        return AUDIO_E_INVALIDARG;
    // shared_from_this needs the mixer to be owned by a shared_ptr, which AudioDevice's
    // make_shared provides.
    std::unique_ptr<AudioBuffer> buffer(new AudioBuffer(shared_from_this(), format, bytes));
    {
        std::lock_guard<std::mutex> lock(mLock);
        mBuffers.push_back(buffer.get());
    }
    *out = std::move(buffer);
    return AUDIO_OK;
}

void AudioMixer::Remove(AudioBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(mLock);
    mBuffers.erase(std::remove(mBuffers.begin(), mBuffers.end(), buffer), mBuffers.end());
}

int AudioMixer::GetBufferCount() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return static_cast<int>(mBuffers.size());
}

void AudioMixer::Mix(int16_t* out, int frames)
{
    if (!out || frames <= 0)
        return;
    std::lock_guard<std::mutex> lock(mLock);
    // Grows to the device's period once; the callback then never allocates again.
    if (mSum.size() < static_cast<size_t>(frames) * 2)
        mSum.resize(static_cast<size_t>(frames) * 2);
    // mSum may be larger than this call needs, so only the frames being mixed are zeroed.
    std::fill(mSum.begin(), mSum.begin() + frames * 2, 0.0f);
    for (AudioBuffer* buffer : mBuffers)
    {
        if (buffer->mPlaying)
            MixBuffer(*buffer, frames);
    }
    for (int i = 0; i < frames * 2; ++i)
    {
        // Clamping before lrint makes loud sums saturate at the 16-bit limits.
        const float value = std::clamp(mSum[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(value));
    }
}

void AudioMixer::MixBuffer(AudioBuffer& buffer, int frames)
{
    const int16_t* samples = reinterpret_cast<const int16_t*>(buffer.mData.data());
    const uint32_t frameCount = buffer.GetSize() / buffer.mFormat.BlockAlign();
    const uint64_t end = static_cast<uint64_t>(frameCount) << 32;
    const bool stereo = buffer.mFormat.channels == 2;
    const float gain = buffer.mGain;
    float* sum = mSum.data();
    uint64_t position = buffer.mPosition;

    for (int i = 0; i < frames; ++i)
    {
        const uint32_t frame = static_cast<uint32_t>(position >> 32);
        uint32_t next = frame + 1;
        // At the last frame, a looping buffer interpolates toward frame 0 and any other buffer
        // toward the same frame, so nothing is read past the end.
        if (next >= frameCount)
            next = buffer.mLooping ? 0 : frame;
        // A fraction of 0x80000000 gives t = 0.5, the midpoint between the two frames.
        const float t = static_cast<float>(position & 0xffffffffu) * kFractionScale;
        float left;
        float right;
        if (stereo)
        {
            const float l0 = samples[frame * 2];
            const float r0 = samples[frame * 2 + 1];
            left = l0 + (samples[next * 2] - l0) * t;
            right = r0 + (samples[next * 2 + 1] - r0) * t;
        }
        else
        {
            const float m0 = samples[frame];
            left = right = m0 + (samples[next] - m0) * t;
        }
        sum[i * 2] += left * gain;
        sum[i * 2 + 1] += right * gain;

        position += buffer.mStep;
        if (position >= end)
        {
            // A one-shot buffer stops and rewinds. The device frames left in this call get nothing
            // from it.
            if (!buffer.mLooping)
            {
                buffer.mPlaying = false;
                position = 0;
                break;
            }
            // Keeps the overshoot: with 100 frames, a position of 100.25 becomes 0.25.
            position -= end;
        }
    }
    buffer.mPosition = position;
}

} // namespace TS50
