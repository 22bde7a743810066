#pragma once

// A recursive lock with a name for the log ("TessalineMutex." and the address of its record).
// The owning thread may lock it again and must unlock it as often. Ownership is decided by the
// real thread identity, not by the engine thread index, which is 0 for every thread that the
// engine did not start.

#include "core/platform/TString.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace TS50
{

class TMutex
{
public:
    static constexpr int kInfinite = -1;

    TMutex();
    virtual ~TMutex();
    TMutex(const TMutex&) = delete;
    TMutex& operator=(const TMutex&) = delete;

    // Waits up to the time (kInfinite: for ever); false when the time ran out.
    bool Lock(int milliseconds);
    // Releases one level; a thread that does not hold the mutex changes nothing.
    void Unlock();

    const TString& GetName() const;
    // How many levels the owner holds; only the owner's view of it is meaningful.
    int32_t GetLockCount() const { return mLockCount.load(); }
    // Engine thread index of the last thread that acquired it.
    int32_t GetOwner() const { return mOwner.load(); }
    bool IsHeldByCurrentThread() const;

private:
    struct TRecord;
    std::unique_ptr<TRecord> mRecord;
    std::atomic<int32_t> mLockCount{0};
    std::atomic<int32_t> mOwner{0};
};

// Scoped lock: locks on construction, unlocks on Unlock or destruction when the lock was taken.
class TMutexLock
{
public:
    TMutexLock(TMutex* mutex, int milliseconds = TMutex::kInfinite);
    ~TMutexLock();
    TMutexLock(const TMutexLock&) = delete;
    TMutexLock& operator=(const TMutexLock&) = delete;

    void Unlock();
    bool IsLocked() const { return mLocked; }

private:
    TMutex* mMutex;
    bool mLocked;
};

// Scoped full release: gives up every level the calling thread holds (nothing when it holds
// none) and takes them all back on destruction.
class TMutexRelease
{
public:
    explicit TMutexRelease(TMutex* mutex);
    ~TMutexRelease();
    TMutexRelease(const TMutexRelease&) = delete;
    TMutexRelease& operator=(const TMutexRelease&) = delete;

    int32_t GetCount() const { return mCount; }

private:
    TMutex* mMutex;
    int32_t mCount;
};

} // namespace TS50
