#pragma once

// The engine's one front end to everything that sounds: the playing instances, the master and
// group volumes, the queue of sound events for the main thread, the system pause, the output
// device and the sound thread that keeps the streams filled.
//
// Two threads use it: the sound thread (Update, every 30 ms) and the main thread (everything
// else). One recursive lock guards the instances, the event queue and the group volumes; a
// voice's own lock is always taken after it.

#include "core/platform/TThread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace TS50
{

class TMutex;
class TSoundCallBack;
class TSoundInstance;
class TSoundManagerData;

struct TSoundEvent
{
    std::shared_ptr<TSoundInstance> instance;
    // Not owned; null = nobody to tell.
    TSoundCallBack* callback = nullptr;
    // Milliseconds on the instance's clock; 0 = deliver at once.
    uint32_t due = 0;
};

class TSoundThread : public TThread
{
public:
    static constexpr int kPassMilliseconds = 30;

    ~TSoundThread() override;
    void Run(const std::atomic<bool>* stopRequested) override;
};

class TSoundManager
{
public:
    // startThread false leaves the sound thread out: a test then runs Update by hand.
    explicit TSoundManager(bool startThread = true);
    virtual ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    // Null before the manager is made and after it is gone.
    static TSoundManager* Instance();

    void AddInstance(std::shared_ptr<TSoundInstance> instance);
    // Kills every instance of the group at once (-1: of every group) and forgets it.
    void StopSounds(int group);

    // -1: the master volume; otherwise master times the group's own volume, when it has one.
    float GetVolume(int group);
    float GetEffectiveVolume(int group);
    void ApplyVolumes();
    void SetMasterVolume(float volume);
    void SetGroupVolume(int group, float volume);

    void SetSystemPause(bool paused);
    bool IsSystemPaused() const { return mSystemPause.load(); }

    void QueueCallBack(const TSoundEvent& event);
    void RemoveCallBack(TSoundCallBack* callback);
    // Main thread: delivers the events that are due.
    void DispatchCallBacks();
    // Sound thread: drops finished instances, applies volumes, refills the streams.
    void Update();

    TMutex* GetLock() const { return mLock; }
    // How many instances play; for tests and the statistics.
    int GetInstanceCount();
    int GetQueuedEventCount();

private:
    std::deque<TSoundEvent*> mEvents;
    TSoundManagerData* mDevice = nullptr;
    // Written by the main thread, read by the sound thread.
    std::atomic<bool> mSystemPause{false};
    TSoundThread* mThread = nullptr;
    std::atomic<float> mMasterVolume{1.0f};
    std::map<int, float> mGroupVolumes;
    std::set<std::shared_ptr<TSoundInstance>> mInstances;
    TMutex* mLock = nullptr;
};

} // namespace TS50
