#pragma once

// The streaming voice of one playing sound instance: a looping buffer in the format of its data
// source, refilled half a buffer at a time by the sound thread, which polls the buffer's play
// and write cursors. The spooler part reads the data sources, loops them, notices their end and
// queues the end-of-sound event.

#include "core/platform/TMutex.h"
#include "os/audio/AudioBuffer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

namespace TS50
{

class TClock;
class TSound;
class TSoundCallBack;
class TSoundDataSource;
class TSoundInstance;

// Every voice's buffer; half of it is the refill unit.
inline constexpr uint32_t gSoundBufferBytes = 524288;
inline constexpr uint32_t kSoundHalfBytes = gSoundBufferBytes / 2;

class TSoundSpooler
{
public:
    struct TEntry
    {
        std::shared_ptr<TSound> sound;
        std::shared_ptr<TSoundDataSource> source;
    };

    TSoundSpooler(std::shared_ptr<TSound> sound, std::shared_ptr<TSoundDataSource> source);
    virtual ~TSoundSpooler() = default;
    TSoundSpooler(const TSoundSpooler&) = delete;
    TSoundSpooler& operator=(const TSoundSpooler&) = delete;

    // Fills destination with up to bytes of PCM (zeros after the last byte produced); false once
    // every source has ended.
    bool Spool(unsigned bytes, void* destination, unsigned* produced, bool loop);

    void SetCallBack(TSoundCallBack* callback) { mCallBack = callback; }
    TSoundCallBack* GetCallBack() const { return mCallBack; }
    void SetOwner(const std::shared_ptr<TSoundInstance>& owner) { mOwner = owner; }

    float GetTotalLength() const;
    TSoundDataSource* GetFrontSource() const;
    int GetSampleRate() const;
    int GetChannels() const;

protected:
    std::deque<TEntry> mQueue;
    unsigned mReadPosition = 0;
    TSoundCallBack* mCallBack = nullptr;
    std::weak_ptr<TSoundInstance> mOwner;
};

// A volume ramp on its own clock.
class TSoundFade
{
public:
    TSoundFade(float seconds, float from, float to, bool killAtEnd, bool pauseAtEnd);

    // The factor now; false once the ramp is over (value is then the end value).
    bool GetValue(float* value) const;

    bool KillsAtEnd() const { return mKillAtEnd; }
    bool PausesAtEnd() const { return mPauseAtEnd; }

private:
    std::shared_ptr<TClock> mClock;
    float mDuration;
    float mFrom;
    float mTo;
    bool mKillAtEnd;
    bool mPauseAtEnd;
};

class TSoundInstanceData : public TSoundSpooler
{
public:
    TSoundInstanceData(std::shared_ptr<TClock> clock, std::shared_ptr<TSoundDataSource> source,
                       std::shared_ptr<TSound> sound, bool loop);
    ~TSoundInstanceData() override;

    // Sound thread: the refill.
    void Update();
    void Play(bool fromStart, float fadeInSeconds);
    void Kill(float fadeSeconds);
    void Pause(bool paused, float fadeSeconds);
    void SetVolume(float volume);
    void SetPosition(float seconds);

    bool IsDone() const { return mDone; }
    bool HasEnded() const { return mEnded; }
    bool IsPlaying() const { return mPlaying; }
    bool IsStartPending() const { return mStartPending; }
    int GetLastFilledHalf() const { return mLastFilledHalf; }
    int GetSilentHalf() const { return mSilentHalf; }
    AudioBuffer* GetBuffer() const { return mBuffer.get(); }
    TMutex& GetLock() { return mLock; }

    // The buffer volume, in hundredths of a decibel, of an effective volume factor.
    static int32_t VolumeToHundredthsOfDb(float effective);

private:
    void StartPlaying();
    void StopBuffer();

    float mVolume = 1.0f;
    std::unique_ptr<TSoundFade> mFade;
    int mLastFilledHalf = 2;
    int mSilentHalf = 0;
    std::unique_ptr<AudioBuffer> mBuffer;
    bool mStartPending = false;
    bool mPlaying = false;
    std::atomic<bool> mDone{false};
    bool mLoop = false;
    bool mEnded = false;
    TMutex mLock;
    std::shared_ptr<TClock> mClock;
};

} // namespace TS50
