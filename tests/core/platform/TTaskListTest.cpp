/*
 * Checks that TTaskList runs its tasks in the order they were added, deletes a task as soon as its
 * DoTask returns false, and asks Ready(pass) whether a task runs on a given pass. It also checks
 * that RemoveTask, Clear and AddTask can be called from inside a running task without breaking the
 * pass. JournalTask writes each run and each destructor call into a shared journal. Each test then
 * compares the exact order of events.
 */
#include "core/platform/TTaskList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// A task that records its runs and deletion in a shared journal and runs an optional action.
struct JournalTask : TTask
{
    // keep becomes DoTask's result; false tells the list the task is finished, and the first test
    // expects "delete a" right after "run a".
    JournalTask(std::vector<std::string>& journal_, std::string name_, bool keep_ = true)
        : journal(journal_), name(std::move(name_)), keep(keep_)
    {
    }
    // Logging from the destructor shows when the list deletes a task and makes a double delete
    // visible as a repeated entry.
    ~JournalTask() override { journal.push_back("delete " + name); }
    // A readyPass of -1 means ready on every pass; otherwise only on that pass, so readyPass 1
    // skips Run(0) and runs in Run(1).
    bool Ready(int pass) override { return readyPass < 0 || pass == readyPass; }
    bool DoTask() override
    {
        journal.push_back("run " + name);
        if (action)
            action();
        return keep;
    }

    std::vector<std::string>& journal;
    std::string name;
    bool keep;
    int readyPass = -1;
    std::function<void()> action;
};

using Journal = std::vector<std::string>;

} // namespace

TEST(TTaskList, FinishedTaskIsDeletedAndTheNextStillRuns)
{
    Journal journal;
    TTaskList list;
    list.AddTask(new JournalTask(journal, "a", false));
    list.AddTask(new JournalTask(journal, "b"));
    list.Run(0);
    EXPECT_EQ(journal, (Journal{"run a", "delete a", "run b"}));
    EXPECT_EQ(list.Count(), 1);
}

TEST(TTaskList, ReadyDecidesThePass)
{
    Journal journal;
    TTaskList list;
    auto* task = new JournalTask(journal, "a");
    task->readyPass = 1;
    list.AddTask(task);
    list.Run(0);
    EXPECT_TRUE(journal.empty());
    list.Run(1);
    EXPECT_EQ(journal, (Journal{"run a"}));
}

TEST(TTaskList, RemovingAnUnvisitedTaskDuringARunSkipsItWithoutDeleting)
{
    Journal journal;
    TTaskList list;
    auto* a = new JournalTask(journal, "a");
    auto* b = new JournalTask(journal, "b");
    // a removes b before the pass reaches it, so b neither runs nor is deleted, and a second
    // RemoveTask of b returns false.
    a->action = [&] { EXPECT_TRUE(list.RemoveTask(b)); };
    list.AddTask(a);
    list.AddTask(b);
    list.Run(0);
    EXPECT_EQ(journal, (Journal{"run a"}));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.RemoveTask(b));
    delete b; // the caller owns a removed task again
}

TEST(TTaskList, ClearFromInsideATaskDeletesEachTaskOnceAfterTheRun)
{
    const struct
    {
        const char* name;
        bool keep; // the clearing task asks to stay
        int clears;
    } cases[] = {
        {"once", true, 1},
        {"by a finished task", false, 1},
        {"twice", true, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Journal journal;
        TTaskList list;
        auto* a = new JournalTask(journal, "a", c.keep);
        // The "cleared" entry comes before both deletions, so a Clear inside a run waits until a's
        // DoTask returns. Clearing twice, or from a task that also finishes, must still delete
        // each task only once.
        a->action = [&]
        {
            for (int i = 0; i < c.clears; ++i)
                list.Clear();
            journal.push_back("cleared");
        };
        list.AddTask(a);
        list.AddTask(new JournalTask(journal, "b"));
        list.Run(0);
        EXPECT_EQ(journal, (Journal{"run a", "cleared", "delete a", "delete b"}));
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(TTaskList, TaskAddedDuringARunRunsInTheSamePassUnlessAddedByTheLast)
{
    Journal journal;
    TTaskList list;
    auto* a = new JournalTask(journal, "a");
    a->action = [&]
    {
        auto* added = new JournalTask(journal, "from-a");
        // Each action sets itself to nullptr after its first run, so later passes add no further
        // tasks.
        added->action = [&, added]
        {
            list.AddTask(new JournalTask(journal, "from-last"));
            added->action = nullptr;
        };
        list.AddTask(added);
        a->action = nullptr;
    };
    list.AddTask(a);
    list.AddTask(new JournalTask(journal, "b"));
    list.Run(0);
    // "from-a" is appended behind b and reached in the same pass; "from-last" is added while
    // the last task runs, after the pass has taken its next element (the end).
    EXPECT_EQ(journal, (Journal{"run a", "run b", "run from-a"}));
    journal.clear();
    // On the next pass, from-last, which was appended during the previous pass, runs last.
    list.Run(0);
    EXPECT_EQ(journal, (Journal{"run a", "run b", "run from-a", "run from-last"}));
}
