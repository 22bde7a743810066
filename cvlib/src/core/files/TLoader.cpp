#include "core/files/TLoader.h"

#include "core/files/TAssetManager.h"
#include "core/platform/EngineServices.h"

#include <algorithm>
#include <chrono>

namespace TS50
{

namespace
{

TLoader* gLoader = nullptr;

constexpr auto kWaitPoll = std::chrono::milliseconds(5);

} // namespace

TLoader::TLoader()
{
    gLoader = this;
    Start(kPriorityBelowNormal);
}

TLoader::~TLoader()
{
    if (gLoader == this)
        gLoader = nullptr;
    // A loader suspended for a lost device still holds its lock on this thread; the thread
    // cannot end while it waits for that lock.
    ResumeAfterDeviceReset();
    StopAndWait();
    ReleaseCompleted();
    std::deque<std::shared_ptr<TAsset>> queue;
    std::shared_ptr<TAsset> current, priority;
    {
        TMutexLock lock(&mListLock);
        queue.swap(mQueue);
        current.swap(mCurrent);
        priority.swap(mPriority);
    }
}

TLoader* TLoader::Instance()
{
    return gLoader;
}

bool TLoader::IsLoaderThread() const
{
    return mThreadId.load() == std::this_thread::get_id();
}

void TLoader::RequestStop()
{
    TThread::RequestStop();
    mWake.Release();
}

void TLoader::Run(const std::atomic<bool>* stopRequested)
{
    mThreadId.store(std::this_thread::get_id());
    while (!stopRequested->load())
    {
        mWake.Acquire();
        if (stopRequested->load())
            break;
        mLoaderLock.Lock(TMutex::kInfinite);
        // The lock may have been held across a device loss that ended in shutdown.
        if (!stopRequested->load())
            ProcessNext();
        mLoaderLock.Unlock();
    }
    mThreadId.store(std::thread::id());
}

void TLoader::ProcessNext()
{
    std::shared_ptr<TAsset> asset;
    {
        TMutexLock lock(&mListLock);
        if (mPriority)
        {
            mCurrent = std::move(mPriority);
            mPriority.reset();
        }
        else if (!mQueue.empty())
        {
            mCurrent = std::move(mQueue.front());
            mQueue.pop_front();
        }
        asset = mCurrent;
    }
    if (!asset)
        return;

    // Run holds the loader lock, so a suspension for a lost device waits here until Load ends.
    if (asset->GetLoadState() == TAsset::kNotLoaded)
        asset->SetLoadState(asset->Load() ? TAsset::kLoaded : TAsset::kFailed);

    TMutexLock lock(&mListLock);
    bool held;
    {
        TMutexLock flags(&mFlagLock);
        held = mHold.load() || !mEnabled.load();
    }
    if (held)
    {
        // Loaded while the device was going away: load it anew once the device is back.
        asset->SetLoadState(TAsset::kNotLoaded);
        mQueue.push_back(std::move(asset));
        ++mRequeued;
    }
    else
    {
        mCompleted.push_back(std::move(asset));
    }
    mCurrent.reset();
    SignalLoadEnded();
}

void TLoader::SignalLoadEnded()
{
    // Taken before the notification, so a caller between its state test and its wait cannot
    // miss it.
    {
        std::lock_guard<std::mutex> lock(mLoadEndedMutex);
    }
    mLoadEnded.notify_all();
}

void TLoader::RemoveFromQueue(const std::shared_ptr<TAsset>& asset)
{
    auto it = std::find(mQueue.begin(), mQueue.end(), asset);
    if (it != mQueue.end())
        mQueue.erase(it);
}

void TLoader::WakeForRequeued()
{
    // Each queued asset needs one wake of the thread; without these, assets that went back to
    // the queue would leave as many later requests waiting behind them.
    for (; mRequeued > 0; --mRequeued)
        mWake.Release();
}

void TLoader::Request(std::shared_ptr<TAsset> asset, bool wait)
{
    if (!asset)
        return;
    if (!wait)
    {
        TMutexLock lock(&mListLock);
        {
            TMutexLock flags(&mFlagLock);
            mHold.store(false);
        }
        mQueue.push_back(std::move(asset));
        mWake.Release();
        WakeForRequeued();
        return;
    }
    if (IsLoaderThread())
        return;

    {
        TMutexLock lock(&mListLock);
        {
            TMutexLock flags(&mFlagLock);
            mHold.store(false);
        }
        if (asset != mCurrent)
        {
            // Another thread's waiting request keeps its turn: its asset goes back to the
            // front of the queue instead of being dropped.
            if (mPriority && mPriority != asset)
                mQueue.push_front(std::move(mPriority));
            mPriority = asset;
            RemoveFromQueue(asset);
        }
        mWake.Release();
        WakeForRequeued();
        mWaitingCallers.fetch_add(1);
    }

    // Give up the renderer mutex entirely while waiting: loads may need it to create device
    // resources. It is taken back as often as it was held when this scope ends. Without a
    // device, waiting would never end.
    const TRenderServices& renderer = EngineServices().render;
    TMutexRelease release(renderer.mutex);
    const auto hasNoDevice = renderer.hasNoDevice;
    while (asset->GetLoadState() == TAsset::kNotLoaded)
    {
        if (hasNoDevice())
            break;
        if (TAssetManager* manager = TAssetManager::Instance())
            manager->FlushLoader();
        else
            ReleaseCompleted();
        // Woken as soon as a load ends; the time-out keeps the flushes and the device test
        // going while other loads run.
        std::unique_lock<std::mutex> lock(mLoadEndedMutex);
        mLoadEnded.wait_for(lock, kWaitPoll,
                            [&] { return asset->GetLoadState() != TAsset::kNotLoaded; });
    }
    mWaitingCallers.fetch_sub(1);
}

void TLoader::AddCompleted(std::shared_ptr<TAsset> asset)
{
    TMutexLock lock(&mListLock);
    mCompleted.push_back(std::move(asset));
}

void TLoader::ReleaseCompleted()
{
    if (IsLoaderThread())
        return;
    std::vector<std::shared_ptr<TAsset>> released;
    {
        TMutexLock lock(&mListLock);
        released.swap(mCompleted);
    }
    // The last references go here, outside the lock: a destructor may take other locks.
}

void TLoader::SuspendForDeviceLoss()
{
    if (!mEnabled.load())
        return;
    {
        TMutexLock flags(&mFlagLock);
        mEnabled.store(false);
    }
    mLoaderLock.Lock(TMutex::kInfinite);
}

void TLoader::ResumeAfterDeviceReset()
{
    if (mEnabled.load())
        return;
    {
        TMutexLock flags(&mFlagLock);
        mEnabled.store(true);
    }
    {
        TMutexLock lock(&mListLock);
        WakeForRequeued();
    }
    mLoaderLock.Unlock();
}

void TLoader::SetHold()
{
    TMutexLock flags(&mFlagLock);
    mHold.store(true);
}

bool TLoader::IsPausedLoaderThread()
{
    return mHold.load() && IsLoaderThread();
}

} // namespace TS50
