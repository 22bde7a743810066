/*
 * Implements the buffer on top of the mixer's lock. Each field the audio callback reads or
 * advances (position, gain, playing and looping) is written here only while holding mMixer->mLock.
 * The sample bytes are handed out by Lock without any locking. Positions are kept as 32.32
 * fixed-point frames and turned into byte offsets on the way out.
 */
#include "os/audio/AudioBuffer.h"

#include "os/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

AudioBuffer::AudioBuffer(std::shared_ptr<AudioMixer> mixer, const AudioFormat& format,
                         uint32_t bytes)
    : mMixer(std::move(mixer)), mFormat(format), mData(bytes, 0)
{
    // Source frames per device frame in 32.32: a 22,050 Hz buffer gives (22050 << 32) / 44100 =
    // 0x80000000, half a frame per device frame.
    mStep = (static_cast<uint64_t>(format.sampleRate) << 32) / kAudioDeviceRate;
}

AudioBuffer::~AudioBuffer()
{
    // Remove takes the lock that Mix holds while walking its list, so once this returns the mixer
    // can no longer reach this buffer's data.
    mMixer->Remove(this);
}

AudioResult AudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const
{
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    const uint32_t block = static_cast<uint32_t>(mFormat.BlockAlign());
    const uint32_t frame = static_cast<uint32_t>(mPosition >> 32);
    // Only the integer frame counts; the fraction is dropped. For 48,000 Hz stereo, step >> 32 is
    // 1, so the lead is (1 + 2) * 4 = 12 bytes.
    const uint32_t playByte = frame * block;
    // The mixer reads the frame after the play position too (interpolation), and one device
    // frame may take more than one source frame: that much is committed.
    const uint32_t lead = static_cast<uint32_t>((mStep >> 32) + 2) * block;
    if (play)
        *play = playByte;
    if (write)
        *write = (playByte + lead) % GetSize();
    return AUDIO_OK;
}

AudioResult AudioBuffer::SetCurrentPosition(uint32_t play)
{
    if (play >= GetSize())
        return AUDIO_E_INVALIDARG;
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    // Rounds down to a whole frame and clears the fraction: byte 1027 in stereo is frame 256, i.e.
    // byte 1024.
    mPosition = static_cast<uint64_t>(play / mFormat.BlockAlign()) << 32;
    return AUDIO_OK;
}

AudioResult AudioBuffer::Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes,
                              void** second, uint32_t* secondBytes)
{
    if (!first || !firstBytes || offset >= GetSize() || bytes == 0 || bytes > GetSize())
        return AUDIO_E_INVALIDARG;
    // With a size of 4096, offset 3072 and 2048 bytes, head is 1024 and the other 1024 bytes come
    // from the start of the buffer.
    const uint32_t head = std::min(bytes, GetSize() - offset);
    *first = mData.data() + offset;
    *firstBytes = head;
    const uint32_t tail = bytes - head;
    if (tail > 0 && (!second || !secondBytes))
        return AUDIO_E_INVALIDARG;
    if (second)
        *second = tail > 0 ? mData.data() : nullptr;
    if (secondBytes)
        *secondBytes = tail;
    return AUDIO_OK;
}

AudioResult AudioBuffer::Unlock(void* first, uint32_t firstBytes, void*, uint32_t)
{
    const uint8_t* begin = mData.data();
    const uint8_t* at = static_cast<const uint8_t*>(first);
    // Only the first piece is range-checked. The caller wrote straight into mData, so nothing is
    // copied here.
    if (!first || at < begin || at + firstBytes > begin + mData.size())
        return AUDIO_E_INVALIDARG;
    return AUDIO_OK;
}

AudioResult AudioBuffer::Play(bool looping)
{
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    mPlaying = true;
    mLooping = looping;
    return AUDIO_OK;
}

AudioResult AudioBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    mPlaying = false;
    return AUDIO_OK;
}

AudioResult AudioBuffer::SetVolume(int32_t hundredthsOfDb)
{
    // The gain is worked out before the lock is taken, which keeps the time the callback can be
    // held up short.
    const int32_t volume = std::clamp(hundredthsOfDb, kAudioVolumeMin, kAudioVolumeMax);
    const float gain = GainOf(volume);
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    mVolume = volume;
    mGain = gain;
    return AUDIO_OK;
}

AudioResult AudioBuffer::GetVolume(int32_t* hundredthsOfDb) const
{
    if (!hundredthsOfDb)
        return AUDIO_E_INVALIDARG;
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    *hundredthsOfDb = mVolume;
    return AUDIO_OK;
}

AudioResult AudioBuffer::GetStatus(uint32_t* status) const
{
    if (!status)
        return AUDIO_E_INVALIDARG;
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    *status = 0;
    if (mPlaying)
        *status |= kAudioStatusPlaying | (mLooping ? kAudioStatusLooping : 0);
    return AUDIO_OK;
}

float AudioBuffer::GainOf(int32_t hundredthsOfDb)
{
    if (hundredthsOfDb <= kAudioVolumeMin)
        return 0.0f;
    if (hundredthsOfDb >= kAudioVolumeMax)
        return 1.0f;
    // -2000 gives 10^-1 = 0.1, and -600 gives about 0.5.
    return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

} // namespace TS50
