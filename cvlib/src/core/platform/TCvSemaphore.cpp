/*
 * Wraps an unnamed POSIX semaphore shared by the threads of this process. A failed sem_init marks
 * the record invalid, so every later call fails without touching the semaphore.
 */
#include "core/platform/TCvSemaphore.h"

#include "core/platform/Log.h"

#include <cerrno>
#include <cstring>
#include <semaphore.h>

namespace TS50
{

struct TCvSemaphore::TRecord
{
    sem_t semaphore{};
    bool valid = false;
};

TCvSemaphore::TCvSemaphore() : mRecord(std::make_unique<TRecord>())
{
    mRecord->valid = sem_init(&mRecord->semaphore, 0, 0) == 0;
}

TCvSemaphore::~TCvSemaphore()
{
    if (mRecord->valid)
        sem_destroy(&mRecord->semaphore);
}

bool TCvSemaphore::Release()
{
    if (!mRecord->valid)
        return false;
    int value = 0;
    // At kMaxCount the post is refused, which keeps the count at or below 10,000,000.
    if (sem_getvalue(&mRecord->semaphore, &value) == 0 && value >= static_cast<int>(kMaxCount))
        return false;
    return sem_post(&mRecord->semaphore) == 0;
}

bool TCvSemaphore::Acquire()
{
    int error = EINVAL;
    if (mRecord->valid)
    {
        for (;;)
        {
            if (sem_wait(&mRecord->semaphore) == 0)
                return true;
            error = errno;
            // EINTR means a signal interrupted the wait, so the loop waits again; any other errno
            // leaves the loop.
            if (error != EINTR)
                break;
        }
    }
    char text[256];
    const char* message = strerror_r(error, text, sizeof(text));
    DebugLog(TString::Format("Acquire error # %d: %s", error, message));
    return false;
}

} // namespace TS50
