#include "core/platform/TThread.h"

#include "core/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace TS50
{

struct TThread::TRecord
{
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> stopFlag = std::make_shared<std::atomic<bool>>(false);
    // Set by the thread itself when its body has returned; StopAndWait polls it.
    std::shared_ptr<std::atomic<bool>> finished;
};

namespace
{

// Nice values relative to the process: the main thread's value is "normal".
int NiceForPriority(int priority, int base)
{
    switch (priority)
    {
    case TThread::kPriorityAboveNormal:
        return std::max(base - 5, -20);
    case TThread::kPriorityBelowNormal:
        return std::min(base + 5, 19);
    case TThread::kPriorityIdle:
        return 19;
    default:
        return base;
    }
}

void ApplyPriority(int priority)
{
    errno = 0;
    int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    if (base == -1 && errno != 0)
        return;
    // Linux keeps a nice value per thread; a raise without the right to do so fails, and the
    // thread simply stays where it was.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceForPriority(priority, base));
}

} // namespace

TThread::TThread() : mRecord(std::make_unique<TRecord>()) {}

TThread::~TThread()
{
    StopAndWait();
    if (mRecord->thread.joinable())
        mRecord->thread.join();
}

void TThread::RequestStop()
{
    if (mRecord)
        mRecord->stopFlag->store(true);
}

bool TThread::IsStopRequested() const
{
    return !mRecord || mRecord->stopFlag->load();
}

bool TThread::Start(int priority)
{
    if (mRecord->thread.joinable())
    {
        // A previous run: join it when it has ended, otherwise let it finish on its own.
        if (mRecord->finished && mRecord->finished->load())
            mRecord->thread.join();
        else
            mRecord->thread.detach();
    }
    auto finished = std::make_shared<std::atomic<bool>>(false);
    try
    {
        mRecord->thread = std::thread(
            [this, flag = mRecord->stopFlag, finished, priority]
            {
                ThreadEntry(this, flag, priority);
                finished->store(true);
            });
    }
    catch (const std::system_error& error)
    {
        DebugLog(TString::Format("TThread::Start failed: %s", error.what()));
        mRecord->finished.reset();
        return false;
    }
    mRecord->finished = finished;
    return true;
}

void TThread::ThreadEntry(TThread* thread, std::shared_ptr<std::atomic<bool>> stopFlag,
                          int priority)
{
    RegisterThreadIndex();
    ApplyPriority(priority);
    thread->Run(stopFlag.get());
}

void TThread::StopAndWait()
{
    if (!mRecord)
        return;
    RequestStop();
    if (mRecord->finished)
    {
        do
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (!mRecord->finished->load());
        if (mRecord->thread.joinable())
            mRecord->thread.join();
        mRecord->finished.reset();
    }
    mRecord->stopFlag->store(false);
}

} // namespace TS50
