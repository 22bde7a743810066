#pragma once

// A worker thread with a cooperative stop flag. The body (Run) loops until the flag it is given
// turns true, doing one unit of work per pass; RequestStop sets the flag, StopAndWait sets it and
// waits for the body to return. A stopped thread may be started again.
//
// A subclass whose body touches its own members must call StopAndWait in its own destructor:
// by the time ~TThread runs, the subclass part is gone and its RequestStop override with it.

#include "core/platform/ThreadIndex.h"

#include <atomic>
#include <memory>

namespace TS50
{

class TThread
{
public:
    // Priority codes for Start. Lowering works for any user; raising needs the right to do so
    // and otherwise leaves the thread at normal priority.
    static constexpr int kPriorityAboveNormal = 1;
    static constexpr int kPriorityNormal = 0;
    static constexpr int kPriorityBelowNormal = -1;
    static constexpr int kPriorityIdle = -2;

    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // The thread's body. The flag is atomic so that a polling loop always sees the request.
    virtual void Run(const std::atomic<bool>* stopRequested) = 0;
    // Sets the stop flag without waiting; subclasses extend it to wake their thread.
    virtual void RequestStop();

    // Starts the thread at the given priority; false (and a log line) when it cannot be created.
    bool Start(int priority);
    bool IsStopRequested() const;
    // Requests the stop, waits until the body has returned, then clears the flag.
    void StopAndWait();

private:
    struct TRecord;
    static void ThreadEntry(TThread* thread, std::shared_ptr<std::atomic<bool>> stopFlag,
                            int priority);

    std::unique_ptr<TRecord> mRecord;
};

} // namespace TS50
