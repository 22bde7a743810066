/*
 * Implements a recursive, timed mutex on a std::mutex and condition variable kept in a private
 * record that tracks the holding thread and how deep it holds. Lock re-enters at once for the
 * holder and otherwise waits until nobody holds it; Unlock wakes one waiter when the depth reaches
 * zero. The atomic lock count moves with the depth, so TMutexRelease can drop every level and
 * later take the same number back. TMutexLock pairs each successful Lock with exactly one Unlock.
 */
#include "core/platform/TMutex.h"

#include "core/platform/ThreadIndex.h"

#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace TS50
{

struct TMutex::TRecord
{
    TString name;
    std::mutex guard;
    std::condition_variable released;
    std::thread::id holder; // empty while nobody holds it
    int32_t depth = 0;
    bool lastWaitSucceeded = false;
};

TMutex::TMutex() : mRecord(std::make_unique<TRecord>())
{
    char name[48];
    std::snprintf(name, sizeof(name), "TessalineMutex.%08" PRIxPTR,
                  reinterpret_cast<uintptr_t>(mRecord.get()));
    mRecord->name = name;
}

TMutex::~TMutex() = default;

const TString& TMutex::GetName() const
{
    return mRecord->name;
}

bool TMutex::IsHeldByCurrentThread() const
{
    std::lock_guard<std::mutex> guard(mRecord->guard);
    return mRecord->holder == std::this_thread::get_id();
}

bool TMutex::Lock(int milliseconds)
{
    TRecord& record = *mRecord;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(record.guard);
    if (record.holder != self)
    {
        // A zero timeout tests the predicate once; a timed-out wait leaves holder and depth
        // untouched.
        auto isFree = [&record] { return record.holder == std::thread::id(); };
        if (milliseconds < 0)
            record.released.wait(guard, isFree);
        else if (!record.released.wait_for(guard, std::chrono::milliseconds(milliseconds), isFree))
        {
            record.lastWaitSucceeded = false;
            return false;
        }
        record.holder = self;
    }
    ++record.depth;
    record.lastWaitSucceeded = true;
    mOwner.exchange(GetThreadIndex());
    mLockCount.fetch_add(1);
    return true;
}

void TMutex::Unlock()
{
    TRecord& record = *mRecord;
    std::unique_lock<std::mutex> guard(record.guard);
    // An Unlock by the holder at depth zero is ignored, so the count cannot go below zero.
    if (record.holder != std::this_thread::get_id() || record.depth == 0)
        return;
    mLockCount.fetch_sub(1);
    if (--record.depth == 0)
    {
        record.holder = std::thread::id();
        // The guard is released before notifying so the woken waiter can take it without blocking
        // again.
        guard.unlock();
        record.released.notify_one();
    }
}

TMutexLock::TMutexLock(TMutex* mutex, int milliseconds)
    : mMutex(mutex), mLocked(mutex && mutex->Lock(milliseconds))
{
}

TMutexLock::~TMutexLock()
{
    Unlock();
}

void TMutexLock::Unlock()
{
    if (mLocked)
    {
        mMutex->Unlock();
        mLocked = false;
    }
}

TMutexRelease::TMutexRelease(TMutex* mutex)
    : mMutex(mutex), mCount(mutex && mutex->IsHeldByCurrentThread() ? mutex->GetLockCount() : 0)
{
    for (int32_t i = 0; i < mCount; ++i)
        mMutex->Unlock();
}

TMutexRelease::~TMutexRelease()
{
    for (int32_t i = 0; i < mCount; ++i)
        mMutex->Lock(TMutex::kInfinite);
    mCount = 0;
}

} // namespace TS50
