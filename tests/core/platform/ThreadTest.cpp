#include "core/platform/TCvSemaphore.h"
#include "core/platform/TCvTLS.h"
#include "core/platform/TMutex.h"
#include "core/platform/TThread.h"

#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <set>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace TS50;

namespace
{

// Records what its thread sees, then loops until asked to stop.
class TProbeThread : public TThread
{
public:
    ~TProbeThread() override { StopAndWait(); }

    void Run(const std::atomic<bool>* stopRequested) override
    {
        index = GetThreadIndex();
        errno = 0;
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        started.store(true);
        while (!*stopRequested)
        {
            passes.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        runs.fetch_add(1);
    }

    void WaitStarted()
    {
        EXPECT_TRUE(test::WaitUntil([this] { return started.load(); })) << "never started";
    }

    std::atomic<bool> started{false};
    std::atomic<int> passes{0};
    std::atomic<int> runs{0};
    int index = -1;
    int nice = 0;
};

} // namespace

TEST(ThreadTest, PrioritiesIndexesAndCooperativeStop)
{
    RegisterThreadIndex();
    const int mainIndex = GetThreadIndex();
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));

    TProbeThread above, normal, below, idle;
    ASSERT_TRUE(above.Start(TThread::kPriorityAboveNormal));
    ASSERT_TRUE(normal.Start(TThread::kPriorityNormal));
    ASSERT_TRUE(below.Start(TThread::kPriorityBelowNormal));
    ASSERT_TRUE(idle.Start(TThread::kPriorityIdle));
    for (TProbeThread* t : {&above, &normal, &below, &idle})
        t->WaitStarted();

    // Lowering always works; raising may be refused, which leaves normal priority.
    EXPECT_LE(above.nice, base);
    EXPECT_EQ(normal.nice, base);
    EXPECT_GT(below.nice, base);
    EXPECT_EQ(idle.nice, 19);

    // Every engine thread has its own index, none of them the main thread's.
    std::set<int> indexes = {mainIndex, above.index, normal.index, below.index, idle.index};
    EXPECT_EQ(indexes.size(), 5u);

    // A thread the engine did not start reads 0.
    int foreign = -1;
    std::thread([&foreign] { foreign = GetThreadIndex(); }).join();
    EXPECT_EQ(foreign, 0);

    for (TProbeThread* t : {&above, &normal, &below, &idle})
    {
        EXPECT_FALSE(t->IsStopRequested());
        t->StopAndWait();
        EXPECT_EQ(t->runs.load(), 1);
        // The flag is cleared again so the thread can be restarted.
        EXPECT_FALSE(t->IsStopRequested());
    }
}

TEST(ThreadTest, RestartAfterStopAndStopWithoutStart)
{
    TProbeThread thread;
    thread.StopAndWait(); // never started: returns at once
    EXPECT_EQ(thread.runs.load(), 0);

    ASSERT_TRUE(thread.Start(TThread::kPriorityNormal));
    thread.WaitStarted();
    const int firstIndex = thread.index;
    thread.StopAndWait();
    thread.started.store(false);
    ASSERT_TRUE(thread.Start(TThread::kPriorityNormal));
    thread.WaitStarted();
    thread.StopAndWait();
    EXPECT_EQ(thread.runs.load(), 2);
    EXPECT_NE(thread.index, firstIndex);
}

TEST(MutexTest, NamesAreDistinctAndFormed)
{
    TMutex a, b;
    EXPECT_NE(a.GetName(), b.GetName());
    EXPECT_EQ(std::string(a.GetName().CStr()).rfind("TessalineMutex.", 0), 0u);
    EXPECT_GE(a.GetName().ByteLength(), 15 + 8);
}

TEST(MutexTest, RecursionAndFullRelease)
{
    TMutex mutex;
    ASSERT_TRUE(mutex.Lock(TMutex::kInfinite));
    ASSERT_TRUE(mutex.Lock(TMutex::kInfinite));
    ASSERT_TRUE(mutex.Lock(TMutex::kInfinite));
    EXPECT_EQ(mutex.GetLockCount(), 3);

    // Another thread cannot get it while this one holds it.
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = mutex.Lock(0); }).join();
    EXPECT_FALSE(otherGotIt);

    {
        TMutexRelease release(&mutex);
        EXPECT_EQ(release.GetCount(), 3);
        EXPECT_EQ(mutex.GetLockCount(), 0);
        std::thread(
            [&]
            {
                TMutexLock lock(&mutex, 0);
                otherGotIt = lock.IsLocked();
            })
            .join();
        EXPECT_TRUE(otherGotIt);
    }
    // Restored: three levels again, still ours.
    EXPECT_EQ(mutex.GetLockCount(), 3);
    EXPECT_TRUE(mutex.IsHeldByCurrentThread());
    for (int i = 0; i < 3; ++i)
        mutex.Unlock();
    EXPECT_FALSE(mutex.IsHeldByCurrentThread());
}

TEST(MutexTest, NonOwnersCannotReleaseOrUnlock)
{
    TMutex mutex;
    ASSERT_TRUE(mutex.Lock(TMutex::kInfinite));
    ASSERT_TRUE(mutex.Lock(TMutex::kInfinite));
    // Threads the engine did not start share index 0 with the main thread, yet they must not
    // pass as the owner.
    int releasedCount = -1;
    std::thread(
        [&]
        {
            TMutexRelease release(&mutex);
            releasedCount = release.GetCount();
            mutex.Unlock();
        })
        .join();
    EXPECT_EQ(releasedCount, 0);
    EXPECT_EQ(mutex.GetLockCount(), 2);
    EXPECT_TRUE(mutex.IsHeldByCurrentThread());
    mutex.Unlock();
    mutex.Unlock();

    // A scoped lock that timed out does not unlock.
    ASSERT_TRUE(mutex.Lock(TMutex::kInfinite));
    std::thread(
        [&]
        {
            TMutexLock lock(&mutex, 0);
            EXPECT_FALSE(lock.IsLocked());
        })
        .join();
    EXPECT_EQ(mutex.GetLockCount(), 1);
    mutex.Unlock();
}

namespace
{
void IgnoreSignal(int) {}
} // namespace

TEST(SemaphoreTest, CountsAndSurvivesInterruptedWaits)
{
    TCvSemaphore semaphore;
    EXPECT_TRUE(semaphore.Release());
    EXPECT_TRUE(semaphore.Release());
    EXPECT_TRUE(semaphore.Acquire());
    EXPECT_TRUE(semaphore.Acquire());

    // A handler without restart makes the blocked wait return early with an interruption; that
    // must not count as a granted wait.
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = IgnoreSignal;
    sigaction(SIGUSR1, &action, &previous);

    std::atomic<bool> waiting{false};
    std::atomic<bool> acquired{false};
    std::thread waiter(
        [&]
        {
            waiting.store(true);
            acquired.store(semaphore.Acquire());
        });
    EXPECT_TRUE(test::WaitUntil([&] { return waiting.load(); }));
    for (int i = 0; i < 5; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pthread_kill(waiter.native_handle(), SIGUSR1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(acquired.load());
    semaphore.Release();
    waiter.join();
    EXPECT_TRUE(acquired.load());
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST(TlsTest, EachThreadSeesItsOwnValue)
{
    TCvTLS slot;
    EXPECT_EQ(slot.GetValue(), 0);
    ASSERT_TRUE(slot.SetValue(42));
    intptr_t other = -1;
    std::thread(
        [&]
        {
            other = slot.GetValue();
            slot.SetValue(7);
        })
        .join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(slot.GetValue(), 42);
}
