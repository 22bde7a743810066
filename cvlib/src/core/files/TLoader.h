#pragma once

// The background loading thread. It loads queued assets one at a time (first in, first out),
// lets a caller that needs an asset at once jump the queue and wait for it, keeps finished
// assets alive until the main thread releases them, and stays out of the way while the
// graphics device is lost or about to change.

#include "core/files/TAsset.h"
#include "core/platform/TCvSemaphore.h"
#include "core/platform/TMutex.h"
#include "core/platform/TThread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace TS50
{

class TLoader : public TThread
{
public:
    // Starts the thread at below-normal priority and registers the instance.
    TLoader();
    ~TLoader() override;

    static TLoader* Instance();

    // Queues the asset; with wait it is loaded next and the call returns once its state is
    // no longer "not loaded" (on the loader thread itself a waiting request does nothing).
    void Request(std::shared_ptr<TAsset> asset, bool wait);
    void AddCompleted(std::shared_ptr<TAsset> asset);
    // Drops the completed list; does nothing on the loader thread, so last releases happen on
    // the thread that flushes.
    void ReleaseCompleted();

    void Run(const std::atomic<bool>* stopRequested) override;
    void RequestStop() override;
    // One step of the thread: takes the priority asset or the front of the queue and loads it.
    void ProcessNext();

    // Device protocol of the renderer. While suspended the loader lock is held by the caller
    // (the main thread), so the thread blocks before its next asset; requests still queue.
    void SuspendForDeviceLoss();
    void ResumeAfterDeviceReset();
    // Set before a display-mode change: loads that finish meanwhile go back to the queue.
    // Every request clears it.
    void SetHold();
    bool IsPausedLoaderThread();
    // False from SuspendForDeviceLoss to ResumeAfterDeviceReset.
    bool IsEnabled() const { return mEnabled.load(); }
    // Callers whose asset sits in the priority slot (or is being loaded) and who wait for it.
    int GetWaitingCallers() const { return mWaitingCallers.load(); }

private:
    bool IsLoaderThread() const;
    // Under the list lock.
    void RemoveFromQueue(const std::shared_ptr<TAsset>& asset);
    // Under the list lock: one wake for every asset that went back to the queue.
    void WakeForRequeued();
    // Wakes the callers waiting for a load: one has ended.
    void SignalLoadEnded();

    // Held by the thread for the whole of each load, and by a suspension for a lost device.
    // A load may take the renderer mutex, so a thread holding that mutex must never wait for
    // this lock: requests, completions and flushes use the list lock instead.
    TMutex mLoaderLock;
    // Guards the queue, the slots, the completed list and the requeue count; held only for
    // those fields, never while anything else is called.
    TMutex mListLock;
    TMutex mFlagLock;
    TCvSemaphore mWake;
    std::atomic<std::thread::id> mThreadId{};
    std::atomic<bool> mEnabled{true};
    std::atomic<bool> mHold{false};
    std::atomic<int> mWaitingCallers{0};
    // Assets put back in the queue without a wake of their own (under the list lock).
    int mRequeued = 0;
    std::shared_ptr<TAsset> mCurrent;
    std::shared_ptr<TAsset> mPriority;
    std::deque<std::shared_ptr<TAsset>> mQueue;
    std::vector<std::shared_ptr<TAsset>> mCompleted;
    // Waiting callers sleep on this until a load ends (or a short time-out passes); the mutex
    // guards nothing else and is never held while anything is called.
    std::mutex mLoadEndedMutex;
    std::condition_variable mLoadEnded;
};

} // namespace TS50
