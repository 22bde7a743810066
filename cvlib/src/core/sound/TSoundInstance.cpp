/*
 * Passes the engine's controls for one playing sound on to its TSoundInstanceData voice and keeps
 * the clock that times the sound and its events. Play and SetSystemPause change the voice first
 * and then change the clock under the voice's lock. AttachVoice must be called once a shared_ptr
 * holds the instance, because the voice queues its end event only for a live owner.
 */
#include "core/sound/TSoundInstance.h"

#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TClock.h"
#include "core/platform/TMutex.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundInstanceData.h"
#include "core/sound/TSoundManager.h"

namespace TS50
{

TSoundInstance::TSoundInstance(const std::shared_ptr<TSound>& sound, bool loop)
    : mClock(TClock::Create()), mOwner(sound)
{
    if (GetSettingBool("warnondeadsound"))
    {
        // With the setting on, only a weak reference and the name for the log are kept, so the
        // instance never keeps its sound alive.
        mWeakOwner = sound;
        mSoundName = sound->GetName();
        mOwner.reset();
    }
    mVoice = std::make_unique<TSoundInstanceData>(mClock, sound->GetDataSource(), sound, loop);
    mLoop = loop;
    mGroup = sound->GetGroup();
}

TSoundInstance::~TSoundInstance()
{
    mVoice.reset();
}

void TSoundInstance::Play(float fadeInSeconds)
{
    // The manager's pause state is read first, so an instance started during a system pause stays
    // silent until the resume.
    if (TSoundManager* manager = TSoundManager::Instance())
        SetSystemPause(manager->IsSystemPaused());
    if (!mSystemPause)
        mVoice->Play(true, fadeInSeconds);
    // The sound thread reads the clock inside the voice's lock.
    TMutexLock lock(&mVoice->GetLock());
    mClock->Stop();
    // Started during a system pause, the sound has not begun: its clock waits for the resume.
    if (!mSystemPause)
        mClock->Resume();
}

void TSoundInstance::Kill(float fadeOutSeconds)
{
    mKilled = true;
    mVoice->Kill(fadeOutSeconds);
}

void TSoundInstance::SetVolume(float volume)
{
    mVoice->SetVolume(volume);
}

void TSoundInstance::Update()
{
    mVoice->Update();
}

void TSoundInstance::SetSystemPause(bool paused)
{
    // A killed instance is never resumed; a pause stops its voice at once.
    if (mKilled)
    {
        if (paused)
            mVoice->Kill(0.0f);
        return;
    }
    if (paused == mSystemPause)
        return;
    mSystemPause = paused;
    mVoice->Pause(paused, 0.0f);
    TMutexLock lock(&mVoice->GetLock());
    if (paused)
        mClock->Pause();
    else
        mClock->Resume();
}

int TSoundInstance::GetGroup() const
{
    std::shared_ptr<TSound> owner = GetSound();
    return owner ? owner->GetGroup() : mGroup;
}

std::shared_ptr<TSound> TSoundInstance::GetSound() const
{
    if (std::shared_ptr<TSound> alive = mWeakOwner.lock())
        return alive;
    return mOwner;
}

bool TSoundInstance::IsDonePlaying()
{
    if (mGroup == 0 && !mLoop)
        return mVoice->IsDone();
    // Only looping or grouped instances get here: with the setting on and their sound expired,
    // they are killed.
    if (!GetSettingBool("warnondeadsound") || !mWeakOwner.expired())
        return mVoice->IsDone();
    DebugLog(
        TString::Format("TSoundInstance[%p:%s]::IsDonePlaying() notices no owner - calls Kill.",
                        static_cast<void*>(this), mSoundName.CStr()));
    Kill(0.0f);
    return true;
}

void TSoundInstance::AttachVoice()
{
    mVoice->SetOwner(shared_from_this());
}

TSoundCallBack* TSoundInstance::GetCallBack() const
{
    return mVoice->GetCallBack();
}

void TSoundInstance::SetCallBack(TSoundCallBack* callback)
{
    TSoundManager* manager = TSoundManager::Instance();
    TMutexLock managerLock(manager ? manager->GetLock() : nullptr);
    TMutexLock voiceLock(&mVoice->GetLock());
    // A stream decoded to its end will not meet its end again: the end event is queued now.
    if (mVoice->HasEnded() && manager)
    {
        std::shared_ptr<TSound> sound = GetSound();
        // E.g. a 2.5 s sound gives a due time of 2500 ms on the instance clock; with the sound
        // gone, due is 0 and the event is delivered at once.
        const uint32_t due = sound ? static_cast<uint32_t>(sound->GetLength() * 1000.0f) : 0;
        manager->QueueCallBack({shared_from_this(), callback, due});
    }
    mVoice->SetCallBack(callback);
}

} // namespace TS50
