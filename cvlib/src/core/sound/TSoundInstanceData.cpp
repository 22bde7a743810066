/*
 * Turns a queue of PCM data sources into a device buffer that is refilled one half at a time.
 * Spool reads the sources into a zeroed block, wraps a looping source to its start and queues the
 * end event when the last source runs out. Update, on the sound thread, picks the half the cursors
 * have left, spools into the scratch block and copies it into the buffer. Play only arms the
 * start, and fades act through SetVolume.
 */
#include "core/sound/TSoundInstanceData.h"

#include "core/platform/Log.h"
#include "core/platform/TClock.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundDataSource.h"
#include "core/sound/TSoundInstance.h"
#include "core/sound/TSoundManager.h"
#include "core/sound/TSoundManagerData.h"

#include <cstring>
#include <vector>

namespace TS50
{

namespace
{

// Every refill decodes here first. Only the sound thread uses it, inside the manager's lock.
std::vector<uint8_t> gSoundScratch(gSoundBufferBytes);

#define SOUND_CHECK(call) SoundCall((call), __FILE__, __LINE__)

// Returns true on success; a failure is reported with the caller's file and line and gives false.
bool SoundCall(AudioResult result, const char* file, int line)
{
    if (!AudioFailed(result))
        return true;
    SoundErrorReport(result, file, line);
    return false;
}

uint32_t EndDueMilliseconds(const std::shared_ptr<TSoundInstance>& owner)
{
    std::shared_ptr<TSound> sound = owner->GetSound();
    // E.g. a 1.25 s sound gives 1250; once the sound is gone, 0 makes the event go out at once.
    return sound ? static_cast<uint32_t>(sound->GetLength() * 1000.0f) : 0;
}

} // namespace

// ---- spooler --------------------------------------------------------------------------------

TSoundSpooler::TSoundSpooler(std::shared_ptr<TSound> sound,
                             std::shared_ptr<TSoundDataSource> source)
{
    mQueue.push_back({std::move(sound), std::move(source)});
}

bool TSoundSpooler::Spool(unsigned bytes, void* destination, unsigned* produced, bool loop)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    std::memset(out, 0, bytes);
    unsigned done = 0;
    bool allEnded = mQueue.empty();
    while (done < bytes && !allEnded)
    {
        TSoundDataSource* source = mQueue.front().source.get();
        unsigned chunk = bytes - done;
        bool sourceEnded = false;
        const uint64_t size = source ? source->GetSize() : 0;
        // Reaching exactly the end counts as the end. Sizes beyond 32 bits skip this clip and end
        // only on a short read.
        if (size <= UINT32_MAX && mReadPosition + static_cast<uint64_t>(chunk) >= size)
        {
            chunk = mReadPosition < size ? static_cast<unsigned>(size - mReadPosition) : 0;
            sourceEnded = true;
        }
        const unsigned startedAt = mReadPosition;
        const int got = source && chunk > 0 ? source->Read(out + done, mReadPosition, chunk) : 0;
        if (got < static_cast<int>(chunk))
        {
            chunk = got > 0 ? static_cast<unsigned>(got) : 0;
            sourceEnded = true;
        }
        mReadPosition += chunk;
        done += chunk;
        if (!sourceEnded)
            continue;
        // E.g. half a buffer (262144 bytes) from a 100000-byte looping source at position 0 reads
        // 100000, 100000 and 62144 bytes, which leaves the position at 62144. Without loop, it
        // reads 100000, pops the source and returns false with the rest left as zeros.
        mReadPosition = 0;
        // A looping source that gives nothing even from its start would be read again and
        // again under the sound lock: it ends like a one-shot source instead.
        if (loop && !(startedAt == 0 && chunk == 0))
            continue;
        // The next queued source, if any, goes on filling the same block from its own start.
        mQueue.pop_front();
        if (!mQueue.empty())
            continue;
        allEnded = true;
        // The end event is queued only when a callback is set and the owning instance is still
        // alive.
        std::shared_ptr<TSoundInstance> owner = mOwner.lock();
        if (mCallBack && owner)
        {
            if (TSoundManager* manager = TSoundManager::Instance())
                manager->QueueCallBack({owner, mCallBack, EndDueMilliseconds(owner)});
        }
    }
    if (produced)
        *produced = done;
    return !allEnded;
}

float TSoundSpooler::GetTotalLength() const
{
    float total = 0.0f;
    // Only sources still queued are counted, so the total drops to 0 once a one-shot queue is used
    // up.
    for (const TEntry& entry : mQueue)
    {
        if (entry.source)
            total += entry.source->GetLength();
    }
    return total;
}

TSoundDataSource* TSoundSpooler::GetFrontSource() const
{
    return mQueue.empty() ? nullptr : mQueue.front().source.get();
}

int TSoundSpooler::GetSampleRate() const
{
    TSoundDataSource* source = GetFrontSource();
    return source ? source->GetSampleRate() : 0;
}

int TSoundSpooler::GetChannels() const
{
    TSoundDataSource* source = GetFrontSource();
    return source ? source->GetChannels() : 0;
}

// ---- fade -----------------------------------------------------------------------------------

TSoundFade::TSoundFade(float seconds, float from, float to, bool killAtEnd, bool pauseAtEnd)
    : mClock(TClock::Create()), mDuration(seconds), mFrom(from), mTo(to), mKillAtEnd(killAtEnd),
      mPauseAtEnd(pauseAtEnd)
{
    mClock->Resume();
}

bool TSoundFade::GetValue(float* value) const
{
    // The ramp starts when the fade is made, because the constructor resumes its clock.
    const float t = static_cast<float>(mClock->Now()) / 1000.0f;
    if (t > mDuration)
    {
        *value = mTo;
        return false;
    }
    // E.g. from 1 to 0 over 2 s, at 0.5 s the share is 0.25 and the factor is 0.75.
    const float share = mDuration > 0.0f ? t / mDuration : 1.0f;
    *value = mFrom * (1.0f - share) + mTo * share;
    return true;
}

// ---- voice ----------------------------------------------------------------------------------

TSoundInstanceData::TSoundInstanceData(std::shared_ptr<TClock> clock,
                                       std::shared_ptr<TSoundDataSource> source,
                                       std::shared_ptr<TSound> sound, bool loop)
    : TSoundSpooler(std::move(sound), std::move(source)), mLoop(loop), mClock(std::move(clock))
{
    AudioDevice* device = GetDirectSound();
    // Without a device the voice has no buffer; Update then only marks it done once its clock
    // passes the total length.
    if (!device)
    {
        DebugLog("Warning: No DirectSound handle found. No sound device on system?");
        return;
    }
    AudioFormat format;
    format.sampleRate = GetSampleRate();
    format.channels = GetChannels();
    if (SOUND_CHECK(device->CreateBuffer(format, gSoundBufferBytes, &mBuffer)))
        mStartPending = true;
}

TSoundInstanceData::~TSoundInstanceData()
{
    TMutexLock lock(&mLock);
    Kill(0.0f);
    mBuffer.reset();
}

void TSoundInstanceData::StartPlaying()
{
    mStartPending = false;
    SOUND_CHECK(mBuffer->Play(true));
}

void TSoundInstanceData::StopBuffer()
{
    if (mBuffer)
        SOUND_CHECK(mBuffer->Stop());
    mPlaying = false;
}

void TSoundInstanceData::Update()
{
    TMutexLock lock(&mLock);
    if (!mBuffer)
    {
        if (mClock && mClock->Now() > GetTotalLength() * 1000.0f)
            mDone = true;
        return;
    }
    if (!mPlaying)
        return;

    uint32_t play = UINT32_MAX;
    uint32_t write = UINT32_MAX;
    if (!SOUND_CHECK(mBuffer->GetCurrentPosition(&play, &write)))
        play = write = UINT32_MAX;

    // Half 1 is bytes 0 to 262143 and half 2 is the rest. A write cursor still in half 1 lets half
    // 2 be filled, and a play cursor past the middle frees half 1. With the play cursor in half 1
    // and the write cursor past the middle, the pass waits. A pending start always fills half 1
    // first.
    int half;
    if (mStartPending)
        half = 1;
    else if (write < kSoundHalfBytes)
        half = 2;
    else if (play > kSoundHalfBytes)
        half = 1;
    else
        return;

    // That half already holds fresh data, so it is not read again.
    if (half == mLastFilledHalf)
    {
        if (mStartPending)
            StartPlaying();
        return;
    }
    // Once the last source has ended, the next refill produces nothing and marks its half silent;
    // when the other half comes due again, the device is already in the silent half.
    if (mEnded && mSilentHalf != 0 && mSilentHalf != half)
    {
        // The half that held the last data has been played out.
        mDone = true;
        StopBuffer();
        return;
    }

    mLastFilledHalf = half;
    unsigned produced = 0;
    mEnded = !Spool(kSoundHalfBytes, gSoundScratch.data(), &produced, mLoop);
    if (produced == 0)
        mSilentHalf = half;

    const uint32_t offset = half == 1 ? 0 : kSoundHalfBytes;
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    // The lock may hand back two regions; they take consecutive bytes of the scratch block.
    if (!SOUND_CHECK(
            mBuffer->Lock(offset, kSoundHalfBytes, &first, &firstBytes, &second, &secondBytes)))
        return;
    // The scratch block holds zeros after the bytes produced.
    std::memcpy(first, gSoundScratch.data(), firstBytes);
    if (second)
        std::memcpy(second, gSoundScratch.data() + firstBytes, secondBytes);
    SOUND_CHECK(mBuffer->Unlock(first, firstBytes, second, secondBytes));

    // The buffer is started only after half 1 is written, so playback never begins on an empty
    // buffer.
    if (mStartPending)
        StartPlaying();
}

void TSoundInstanceData::Play(bool fromStart, float fadeInSeconds)
{
    TMutexLock lock(&mLock);
    mFade.reset();
    if (fadeInSeconds > 0.0f)
        mFade = std::make_unique<TSoundFade>(fadeInSeconds, 0.0f, 1.0f, false, false);
    SetVolume(mVolume);
    if (fromStart)
    {
        // Restarting a voice that plays starts it over like a new one: otherwise its buffer
        // stayed stopped while the voice counted as playing, silent and never done.
        if (mBuffer)
        {
            SOUND_CHECK(mBuffer->Stop());
            SOUND_CHECK(mBuffer->SetCurrentPosition(0));
        }
        mPlaying = false;
        // With 2 as the last filled half, the pending start fills half 1.
        mLastFilledHalf = 2;
        mSilentHalf = 0;
        SetPosition(0.0f);
    }
    if (mBuffer && !mPlaying)
    {
        mStartPending = true;
        mPlaying = true;
    }
}

void TSoundInstanceData::Kill(float fadeSeconds)
{
    TMutexLock lock(&mLock);
    mFade.reset();
    if (!mBuffer || !mPlaying)
    {
        mDone = true;
        return;
    }
    if (fadeSeconds > 0.0f)
    {
        // On a later pass, SetVolume sees the ramp end and kills the voice with no fade.
        mFade = std::make_unique<TSoundFade>(fadeSeconds, 1.0f, 0.0f, true, false);
        return;
    }
    StopBuffer();
    mDone = true;
}

void TSoundInstanceData::Pause(bool paused, float fadeSeconds)
{
    TMutexLock lock(&mLock);
    mFade.reset();
    if (!paused)
    {
        if (!mBuffer)
            return;
        // A voice whose first half was never filled is started by the next refill, not now:
        // started now it would play the empty buffer first.
        if (!mStartPending)
            SOUND_CHECK(mBuffer->Play(true));
        mPlaying = true;
        return;
    }
    if (fadeSeconds > 0.0f)
    {
        mFade = std::make_unique<TSoundFade>(fadeSeconds, 1.0f, 0.0f, false, true);
        return;
    }
    if (mPlaying)
        StopBuffer();
}

int32_t TSoundInstanceData::VolumeToHundredthsOfDb(float effective)
{
    if (effective == 0.0f)
        return kAudioVolumeMin;
    // E.g. 1 gives 0, 0.5 gives -2500, and 0 gives the device minimum.
    return static_cast<int32_t>(-5000.0f * (1.0f - effective));
}

void TSoundInstanceData::SetVolume(float volume)
{
    TMutexLock lock(&mLock);
    // mVolume keeps the unfaded volume; the fade factor only scales what the buffer gets.
    mVolume = volume;
    float factor = 1.0f;
    if (mFade && !mFade->GetValue(&factor))
    {
        const bool kill = mFade->KillsAtEnd();
        const bool pause = mFade->PausesAtEnd();
        mFade.reset();
        // With the ramp over, factor already holds its end value, so a fade-out ends at the device
        // minimum.
        if (kill)
            Kill(0.0f);
        else if (pause)
            Pause(true, 0.0f);
    }
    if (!mBuffer)
        return;
    uint32_t status = 0;
    if (SOUND_CHECK(mBuffer->GetStatus(&status)) && (status & kAudioStatusBufferLost))
        SOUND_CHECK(mBuffer->Restore());
    SOUND_CHECK(mBuffer->SetVolume(VolumeToHundredthsOfDb(mVolume * factor)));
}

void TSoundInstanceData::SetPosition(float seconds)
{
    TMutexLock lock(&mLock);
    const int channels = GetChannels();
    const double frames = static_cast<double>(seconds) * GetSampleRate();
    // E.g. 1.5 s at 44100 Hz stereo is 66150 frames, or 264600 bytes; a negative time gives 0.
    mReadPosition = frames > 0.0 ? static_cast<unsigned>(frames) * channels * 2 : 0;
    // A position at or past the total length marks the voice ended at once.
    mEnded = GetTotalLength() <= seconds;
}

} // namespace TS50
