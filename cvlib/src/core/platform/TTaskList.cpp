#include "core/platform/TTaskList.h"

#include <algorithm>
#include <iterator>

namespace TS50
{

TTaskList::~TTaskList()
{
    Clear();
}

bool TTaskList::Contains(const std::list<TTask*>& list, const TTask* task)
{
    return std::find(list.begin(), list.end(), task) != list.end();
}

void TTaskList::AddTask(TTask* task)
{
    mTasks.push_back(task);
}

bool TTaskList::RemoveTask(TTask* task)
{
    auto it = std::find(mTasks.begin(), mTasks.end(), task);
    if (it == mTasks.end())
        return false;
    if (mRunning)
        mRemovals.push_back(task);
    else
        mTasks.erase(it);
    return true;
}

void TTaskList::Run(int pass)
{
    mRunning = true;
    // std::list iterators stay valid while other elements are appended or erased, and the
    // next element is taken before the current task runs, as the deferral rules expect.
    for (auto it = mTasks.begin(); it != mTasks.end();)
    {
        auto next = std::next(it);
        TTask* task = *it;
        if (!Contains(mRemovals, task) && task->Ready(pass) && !task->DoTask())
        {
            // A finished task goes at once, even when it was cleared or removed while it ran;
            // its pending entries go with it so they never name a freed task.
            mTasks.erase(it);
            mRemovals.remove(task);
            mDeletions.remove(task);
            delete task;
        }
        it = next;
    }
    mRunning = false;

    for (TTask* task : mRemovals)
        mTasks.remove(task);
    mRemovals.clear();
    std::list<TTask*> deletions;
    deletions.swap(mDeletions);
    for (TTask* task : deletions)
        delete task;
}

void TTaskList::Clear()
{
    if (mRunning)
    {
        // A second clear in the same run adds nothing: each task is deleted once.
        for (TTask* task : mTasks)
        {
            if (Contains(mDeletions, task))
                continue;
            mRemovals.push_back(task);
            mDeletions.push_back(task);
        }
        return;
    }
    for (TTask* task : mTasks)
    {
        if (!Contains(mRemovals, task) && !Contains(mDeletions, task))
            delete task;
    }
    for (TTask* task : mDeletions)
        delete task;
    mTasks.clear();
    mRemovals.clear();
    mDeletions.clear();
}

} // namespace TS50
