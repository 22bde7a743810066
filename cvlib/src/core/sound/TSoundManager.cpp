/*
 * Keeps the set of playing instances and the queue of sound events behind one lock shared by two
 * threads. The sound thread wakes every 30 ms and runs Update, which drops finished instances,
 * applies volumes and refills the streams. The main thread adds instances, changes volumes and
 * pause, and delivers due events through DispatchCallBacks. Events are heap copies owned by the
 * queue and freed when delivered, dropped or at teardown. The constructor starts the thread last
 * and the destructor stops it first.
 */
#include "core/sound/TSoundManager.h"

#include "core/platform/EngineServices.h"
#include "core/platform/TClock.h"
#include "core/platform/TMutex.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundInstance.h"
#include "core/sound/TSoundManagerData.h"
#include "core/sprites/TSoundCallBack.h"

#include <chrono>
#include <thread>
#include <vector>

namespace TS50
{

namespace
{

std::atomic<TSoundManager*> gInstance{nullptr};

void RemoveFromManager(TSoundCallBack* callback)
{
    if (TSoundManager* manager = TSoundManager::Instance())
        manager->RemoveCallBack(callback);
}

} // namespace

// ---- sound thread ---------------------------------------------------------------------------

TSoundThread::~TSoundThread()
{
    StopAndWait();
}

void TSoundThread::Run(const std::atomic<bool>* stopRequested)
{
    while (!stopRequested->load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPassMilliseconds));
        // A stop requested during the sleep skips the last pass.
        if (stopRequested->load())
            break;
        if (TSoundManager* manager = TSoundManager::Instance())
            manager->Update();
    }
}

// ---- manager --------------------------------------------------------------------------------

TSoundManager::TSoundManager(bool startThread)
{
    gInstance.store(this);
    mLock = new TMutex();
    // Callbacks the engine forgets are detached here from instances and from queued events.
    EngineServices().sound.forgetCallBack = RemoveFromManager;
    mDevice = new TSoundManagerData();
    if (startThread)
    {
        mThread = new TSoundThread();
        mThread->Start(TThread::kPriorityNormal);
    }
}

TSoundManager::~TSoundManager()
{
    // Deleting the thread stops it and waits for it, so no Update runs during the teardown.
    delete mThread;
    mThread = nullptr;
    StopSounds(-1);
    {
        TMutexLock lock(mLock);
        while (!mEvents.empty())
        {
            delete mEvents.back();
            mEvents.pop_back();
        }
        mInstances.clear();
    }
    delete mDevice;
    mDevice = nullptr;
    EngineServices().sound.forgetCallBack = TSoundServices().forgetCallBack;
    delete mLock;
    mLock = nullptr;
    gInstance.store(nullptr);
}

TSoundManager* TSoundManager::Instance()
{
    return gInstance.load();
}

void TSoundManager::AddInstance(std::shared_ptr<TSoundInstance> instance)
{
    TMutexLock lock(mLock);
    mInstances.insert(std::move(instance));
}

void TSoundManager::StopSounds(int group)
{
    TMutexLock lock(mLock);
    for (auto it = mInstances.begin(); it != mInstances.end();)
    {
        const std::shared_ptr<TSoundInstance>& instance = *it;
        // -1 matches every group; null entries are left in place.
        if (!instance || (group != -1 && instance->GetGroup() != group))
        {
            ++it;
            continue;
        }
        instance->Kill(0.0f);
        // Erasing may drop the last reference and destroy the instance while the lock is held.
        it = mInstances.erase(it);
    }
}

float TSoundManager::GetVolume(int group)
{
    const float master = mMasterVolume.load();
    if (group == -1)
        return master;
    TMutexLock lock(mLock);
    auto it = mGroupVolumes.find(group);
    // E.g. master 0.8 and group volume 0.5 give 0.4; a group with no volume of its own gets 0.8.
    return it == mGroupVolumes.end() ? master : master * it->second;
}

float TSoundManager::GetEffectiveVolume(int group)
{
    TMutexLock lock(mLock);
    const float master = mMasterVolume.load();
    // Unlike GetVolume, -1 is looked up here like any other group.
    auto it = mGroupVolumes.find(group);
    return it == mGroupVolumes.end() ? master : master * it->second;
}

void TSoundManager::ApplyVolumes()
{
    TMutexLock lock(mLock);
    for (const std::shared_ptr<TSoundInstance>& instance : mInstances)
    {
        if (instance)
            instance->SetVolume(GetEffectiveVolume(instance->GetGroup()));
    }
}

void TSoundManager::SetMasterVolume(float volume)
{
    mMasterVolume.store(volume);
    ApplyVolumes();
}

void TSoundManager::SetGroupVolume(int group, float volume)
{
    TMutexLock lock(mLock);
    mGroupVolumes[group] = volume;
    ApplyVolumes();
}

void TSoundManager::SetSystemPause(bool paused)
{
    // A repeated state returns at once, without taking the lock.
    if (mSystemPause.exchange(paused) == paused)
        return;
    TMutexLock lock(mLock);
    for (const std::shared_ptr<TSoundInstance>& instance : mInstances)
    {
        if (instance)
            instance->SetSystemPause(paused);
    }
}

void TSoundManager::QueueCallBack(const TSoundEvent& event)
{
    TMutexLock lock(mLock);
    mEvents.push_back(new TSoundEvent(event));
}

void TSoundManager::RemoveCallBack(TSoundCallBack* callback)
{
    TMutexLock lock(mLock);
    for (const std::shared_ptr<TSoundInstance>& instance : mInstances)
    {
        if (instance && instance->GetCallBack() == callback)
            instance->SetCallBack(nullptr);
    }
    for (TSoundEvent* event : mEvents)
    {
        // The event stays queued with no callback, and DispatchCallBacks deletes it without
        // delivering it.
        if (event->callback == callback)
            event->callback = nullptr;
    }
}

void TSoundManager::DispatchCallBacks()
{
    size_t count;
    {
        TMutexLock lock(mLock);
        // Only events queued before this call are visited, so a re-queued event, or one a callback
        // adds, waits for the next call.
        count = mEvents.size();
    }
    for (size_t i = 0; i < count; ++i)
    {
        TSoundEvent* event;
        {
            TMutexLock lock(mLock);
            if (mEvents.empty())
                break;
            event = mEvents.front();
            mEvents.pop_front();
        }
        bool keep = false;
        // The callback runs without the lock, so it may call back into the manager.
        if (event->instance && event->instance->GetSound() && event->callback)
        {
            // Due 0 calls OnSoundFinished at once; otherwise OnSoundTime goes out once the
            // instance's clock reaches due, and an event not yet due goes back to the end of the
            // queue.
            if (event->due == 0)
                event->callback->OnSoundFinished(event->instance);
            else if (event->instance->GetClock()->Now() < event->due)
                keep = true;
            else
                event->callback->OnSoundTime(event->instance);
        }
        TMutexLock lock(mLock);
        if (keep)
            mEvents.push_back(event);
        else
            delete event;
        if (mEvents.empty())
            break;
    }
}

void TSoundManager::Update()
{
    TMutexLock lock(mLock);
    for (auto it = mInstances.begin(); it != mInstances.end();)
    {
        // Copied: erasing the entry may release the last reference, and the instance dies here.
        std::shared_ptr<TSoundInstance> instance = *it;
        if (!instance)
        {
            ++it;
            continue;
        }
        if (instance->IsDonePlaying())
        {
            it = mInstances.erase(it);
            continue;
        }
        // Setting the volume on each pass also moves fades on and acts on their end.
        instance->SetVolume(GetEffectiveVolume(instance->GetGroup()));
        instance->Update();
        ++it;
    }
}

int TSoundManager::GetInstanceCount()
{
    TMutexLock lock(mLock);
    return static_cast<int>(mInstances.size());
}

int TSoundManager::GetQueuedEventCount()
{
    TMutexLock lock(mLock);
    return static_cast<int>(mEvents.size());
}

} // namespace TS50
