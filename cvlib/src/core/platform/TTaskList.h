#pragma once

#include "core/platform/TTask.h"

#include <list>

namespace TS50
{

// The engine's owning list of tasks. Tasks may add, remove or clear tasks of the list that is
// running them: removals and deletions asked for during a run wait until the run has ended,
// so the walk never touches a freed task.
class TTaskList
{
public:
    TTaskList() = default;
    ~TTaskList();
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;

    void AddTask(TTask* task);
    // Takes the task out without deleting it; false when it is not in the list.
    bool RemoveTask(TTask* task);
    void Run(int pass);
    // Deletes every task (after the run, when called from inside one).
    void Clear();

    int Count() const { return static_cast<int>(mTasks.size()); }

private:
    static bool Contains(const std::list<TTask*>& list, const TTask* task);

    bool mRunning = false;
    std::list<TTask*> mTasks;
    std::list<TTask*> mRemovals;
    std::list<TTask*> mDeletions;
};

} // namespace TS50
