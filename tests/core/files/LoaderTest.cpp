#include "core/files/TAssetManager.h"
#include "core/files/TLoader.h"
#include "core/platform/EngineServices.h"
#include "core/platform/TMutex.h"

#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace TS50;

namespace
{

// Records what the loader does with it: the order of loads, how often, on which thread, and
// where its last reference went. A gate can hold its load until the test opens it.
struct TLoadLog
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> order;
    std::vector<std::thread::id> destroyedOn;

    void Add(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(id);
        changed.notify_all();
    }
    std::vector<int> Order()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }
};

struct TGate
{
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false;
    bool open = false;

    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
};

class TTestAsset : public TAsset
{
public:
    TTestAsset(int id, TLoadLog* log) : mId(id), mLog(log) {}
    ~TTestAsset() override
    {
        std::lock_guard<std::mutex> lock(mLog->mutex);
        mLog->destroyedOn.push_back(std::this_thread::get_id());
    }

    bool Load() override
    {
        loading = true;
        if (gate)
            gate->Pass();
        if (during)
            during();
        ++loads;
        mLog->Add(mId);
        loading = false;
        return result;
    }
    // A texture frees its device objects here; a load still filling them must have ended.
    void OnDeviceLost() override
    {
        if (loading)
            ++lostWhileLoading;
        ++lost;
    }

    TGate* gate = nullptr;
    std::function<void()> during;
    bool result = true;
    std::atomic<int> loads{0};
    std::atomic<bool> loading{false};
    std::atomic<int> lost{0};
    std::atomic<int> lostWhileLoading{0};

private:
    int mId;
    TLoadLog* mLog;
};

// Polls a condition that another thread makes true.
bool Eventually(const std::function<bool()>& condition)
{
    return test::WaitUntil(condition);
}

class LoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = new TAssetManager();
        mManager->FlushLoader();
        mLoader = TLoader::Instance();
        ASSERT_NE(mLoader, nullptr);
    }
    void TearDown() override
    {
        delete mManager;
        TRenderServices& renderer = EngineServices().render;
        renderer.mutex = nullptr;
        renderer.hasNoDevice = TRenderServices().hasNoDevice;
        EXPECT_EQ(TLoader::Instance(), nullptr);
    }

    std::shared_ptr<TTestAsset> Make(int id) { return std::make_shared<TTestAsset>(id, &mLog); }
    static bool Done(const std::shared_ptr<TTestAsset>& a)
    {
        return a->GetLoadState() != TAsset::kNotLoaded;
    }

    TLoadLog mLog;
    TAssetManager* mManager = nullptr;
    TLoader* mLoader = nullptr;
};

} // namespace

// The tests fill the queue while the loader is suspended (this thread then holds the loader
// lock, so the thread waits before its next asset) so that nothing is taken before the queue
// is complete.
TEST_F(LoaderTest, LoadsInQueueOrderAndADuplicateOnce)
{
    mLoader->SuspendForDeviceLoss();
    std::vector<std::shared_ptr<TTestAsset>> assets;
    for (int i = 1; i <= 10; ++i)
    {
        assets.push_back(Make(i));
        assets.back()->RequestLoad(false);
    }
    // Queued a second time before the thread reaches it.
    mLoader->Request(assets[2], false);
    mLoader->ResumeAfterDeviceReset();
    ASSERT_TRUE(Eventually([&] { return Done(assets.back()); }));
    EXPECT_EQ(mLog.Order(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (auto& a : assets)
        EXPECT_EQ(a->GetLoadState(), TAsset::kLoaded);
    ASSERT_TRUE(
        Eventually([&] { return mLoader->GetWaitingCallers() == 0 && mLog.Order().size() == 10; }));
    EXPECT_EQ(assets[2]->loads.load(), 1);
}

TEST_F(LoaderTest, WaitingCallerIsServedNext)
{
    mLoader->SuspendForDeviceLoss();
    std::vector<std::shared_ptr<TTestAsset>> assets;
    for (int i = 1; i <= 5; ++i)
    {
        assets.push_back(Make(i));
        assets.back()->RequestLoad(false);
    }
    // Another thread needs the fifth asset at once.
    std::thread waiter([&] { assets[4]->LoadNow(); });
    ASSERT_TRUE(Eventually([&] { return mLoader->GetWaitingCallers() == 1; }));
    mLoader->ResumeAfterDeviceReset();
    waiter.join();
    EXPECT_EQ(assets[4]->GetLoadState(), TAsset::kLoaded);
    ASSERT_TRUE(Eventually([&] { return mLog.Order().size() == 5; }));
    EXPECT_EQ(mLog.Order(), (std::vector<int>{5, 1, 2, 3, 4}));
}

TEST_F(LoaderTest, TwoWaitingCallersBothGetTheirAssets)
{
    mLoader->SuspendForDeviceLoss();
    std::vector<std::shared_ptr<TTestAsset>> assets;
    for (int i = 1; i <= 4; ++i)
    {
        assets.push_back(Make(i));
        assets.back()->RequestLoad(false);
    }
    // Both callers want the priority slot; the one that comes second must not drop the
    // first one's asset.
    std::thread first([&] { assets[3]->LoadNow(); });
    ASSERT_TRUE(Eventually([&] { return mLoader->GetWaitingCallers() == 1; }));
    std::thread second([&] { assets[2]->LoadNow(); });
    ASSERT_TRUE(Eventually([&] { return mLoader->GetWaitingCallers() == 2; }));
    mLoader->ResumeAfterDeviceReset();
    first.join();
    second.join();
    EXPECT_EQ(assets[3]->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(assets[2]->GetLoadState(), TAsset::kLoaded);
}

TEST_F(LoaderTest, WaitForTheAssetBeingLoadedEndsWithItsLoad)
{
    TGate gate;
    auto asset = Make(1);
    asset->gate = &gate;
    asset->RequestLoad(false);
    gate.WaitEntered();
    std::atomic<bool> returned{false};
    std::thread waiter(
        [&]
        {
            mLoader->Request(asset, true);
            returned = true;
        });
    ASSERT_TRUE(Eventually([&] { return mLoader->GetWaitingCallers() == 1; }));
    EXPECT_FALSE(returned.load());
    gate.Open();
    waiter.join();
    EXPECT_EQ(asset->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(asset->loads.load(), 1);
}

TEST_F(LoaderTest, FailedLoadStaysFailedUntilRequestedAgain)
{
    auto asset = Make(1);
    asset->result = false;
    asset->LoadNow();
    EXPECT_EQ(asset->GetLoadState(), TAsset::kFailed);
    asset->result = true;
    asset->LoadNow();
    EXPECT_EQ(asset->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(asset->loads.load(), 2);
}

TEST_F(LoaderTest, NoDeviceEndsTheWaitAtOnce)
{
    EngineServices().render.hasNoDevice = [] { return true; };
    TGate gate;
    auto asset = Make(1);
    asset->gate = &gate;
    asset->LoadNow();
    EXPECT_EQ(asset->GetLoadState(), TAsset::kNotLoaded);
    gate.Open();
    ASSERT_TRUE(Eventually([&] { return Done(asset); }));
}

TEST_F(LoaderTest, WaitingCallerGivesUpTheRendererMutexWhileItWaits)
{
    TMutex renderer;
    EngineServices().render.mutex = &renderer;
    auto asset = Make(1);
    bool lockedOnLoader = false;
    asset->during = [&]
    {
        lockedOnLoader = renderer.Lock(TMutex::kInfinite);
        renderer.Unlock();
    };
    renderer.Lock(TMutex::kInfinite);
    renderer.Lock(TMutex::kInfinite);
    asset->LoadNow();
    EXPECT_TRUE(lockedOnLoader);
    EXPECT_TRUE(renderer.IsHeldByCurrentThread());
    EXPECT_EQ(renderer.GetLockCount(), 2);
    renderer.Unlock();
    renderer.Unlock();
}

TEST_F(LoaderTest, RendererMutexHolderIsNeverStuckBehindALoadThatNeedsIt)
{
    // The main thread draws (it holds the renderer mutex) while the loader is in a load that
    // uploads under the same mutex. Queuing, deferring, flushing and waiting must all go on
    // without waiting for that load, or the two threads would wait for each other for ever.
    TMutex renderer;
    EngineServices().render.mutex = &renderer;
    TGate gate;
    auto uploading = Make(1);
    uploading->gate = &gate;
    uploading->during = [&]
    {
        renderer.Lock(TMutex::kInfinite);
        renderer.Unlock();
    };
    uploading->RequestLoad(false);
    gate.WaitEntered();
    renderer.Lock(TMutex::kInfinite);
    gate.Open();

    auto queued = Make(2);
    queued->RequestLoad(false);
    mManager->DeferRelease(Make(3));
    mManager->FlushLoader();
    auto needed = Make(4);
    needed->LoadNow();
    EXPECT_EQ(needed->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(uploading->GetLoadState(), TAsset::kLoaded);
    EXPECT_TRUE(renderer.IsHeldByCurrentThread());
    renderer.Unlock();
    ASSERT_TRUE(Eventually([&] { return Done(queued); }));
}

TEST_F(LoaderTest, CompletedAssetsAreReleasedByTheFlushingThreadOnly)
{
    auto asset = Make(1);
    // A release attempt from inside a load, on the loader thread, changes nothing.
    asset->during = [this] { mLoader->ReleaseCompleted(); };
    asset->RequestLoad(false);
    std::weak_ptr<TTestAsset> weak = asset;
    asset.reset();
    // Loads run in order: once the marker is loaded, the asset has reached the completed list.
    auto marker = Make(9);
    marker->RequestLoad(false);
    ASSERT_TRUE(Eventually([&] { return Done(marker); }));
    // Held by the completed list until the main thread flushes.
    EXPECT_FALSE(weak.expired());
    auto other = Make(2);
    mManager->DeferRelease(other);
    std::weak_ptr<TTestAsset> otherWeak = other;
    other.reset();
    EXPECT_FALSE(otherWeak.expired());
    mManager->DeferRelease(nullptr);

    mManager->FlushLoader();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(otherWeak.expired());
    std::lock_guard<std::mutex> lock(mLog.mutex);
    ASSERT_EQ(mLog.destroyedOn.size(), 2u);
    for (auto id : mLog.destroyedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(LoaderTest, DeviceLossRequeuesLoadsThatNeedTheDevice)
{
    // A display-mode change starts while an asset is loading: its result is thrown away and
    // it waits in the queue for the next request.
    auto held = Make(1);
    held->during = [&]
    {
        if (held->loads.load() == 0)
            mLoader->SetHold();
    };
    held->RequestLoad(false);
    ASSERT_TRUE(Eventually([&] { return held->loads.load() == 1; }));
    // Nothing wakes the thread for it until the next request.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(held->GetLoadState(), TAsset::kNotLoaded);
    EXPECT_EQ(held->loads.load(), 1);

    auto next = Make(2);
    next->RequestLoad(false);
    ASSERT_TRUE(Eventually([&] { return Done(held) && Done(next); }));
    EXPECT_EQ(held->loads.load(), 2);

    // The device is lost in the middle of a load, on another thread than the loader's: the
    // finished load goes back to the queue, and nothing loads until the device is back.
    TGate gate;
    auto during = Make(3);
    during->gate = &gate;
    during->RequestLoad(false);
    gate.WaitEntered();
    std::mutex step;
    std::condition_variable stepChanged;
    int phase = 0;
    std::thread device(
        [&]
        {
            mLoader->SuspendForDeviceLoss();
            std::unique_lock<std::mutex> lock(step);
            phase = 1;
            stepChanged.notify_all();
            stepChanged.wait(lock, [&] { return phase == 2; });
            mLoader->ResumeAfterDeviceReset();
        });
    // The suspension clears the flag, then waits for the loader lock that the load holds.
    ASSERT_TRUE(Eventually([&] { return !mLoader->IsEnabled(); }));
    gate.Open();
    {
        std::unique_lock<std::mutex> lock(step);
        stepChanged.wait(lock, [&] { return phase == 1; });
    }
    EXPECT_EQ(during->GetLoadState(), TAsset::kNotLoaded);
    EXPECT_EQ(during->loads.load(), 1);
    {
        std::lock_guard<std::mutex> lock(step);
        phase = 2;
        stepChanged.notify_all();
    }
    device.join();
    auto after = Make(4);
    after->RequestLoad(false);
    ASSERT_TRUE(Eventually([&] { return Done(during) && Done(after); }));
    EXPECT_EQ(during->loads.load(), 2);
}

TEST_F(LoaderTest, ManagerGoingAwayLetsTheRunningLoadEndBeforeTheDeviceLostPass)
{
    // The manager is destroyed while its loader is in the middle of a load: the load must end
    // before the manager's device-lost pass releases what the load is filling.
    TGate gate;
    auto loading = Make(1);
    loading->gate = &gate;
    mManager->RegisterAsset("loading", loading, false);
    loading->RequestLoad(false);
    gate.WaitEntered();
    TAssetManager* manager = mManager;
    mManager = nullptr;
    std::thread teardown([manager] { delete manager; });
    // The gate opens once the teardown has either reached the device-lost pass or begun to
    // stop the loader, whichever it does first.
    EXPECT_TRUE(Eventually([&] { return loading->lost.load() > 0 || !TLoader::Instance(); }));
    gate.Open();
    teardown.join();
    EXPECT_EQ(loading->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(loading->lost.load(), 1);
    EXPECT_EQ(loading->lostWhileLoading.load(), 0);
}
