/*
 * Checks TAnimTask scheduling against a TClock that reads a fake time source. SetUp points the
 * clock at FakeTime and resumes it, so each step of gNow moves the task's time by the same amount,
 * with no real waiting. The tests cover the interval modes of SetInterval, catch-up for late
 * tasks, the one-second backlog limit, the draw-pass flag, Stop, an Animate that returns false,
 * and moving a task between clocks.
 */
#include "core/platform/TClock.h"
#include "core/script/TAnimTask.h"

#include <gtest/gtest.h>

using namespace TS50;

namespace
{

// Fake time read by FakeTime. SetUp sets it to 1000 before resuming the clock, so the clock reads
// gNow - 1000.
uint32_t gNow = 0;
uint32_t FakeTime()
{
    return gNow;
}

class TCountingTask : public TAnimTask
{
public:
    using TAnimTask::TAnimTask;
    // Counts each run. The value of keep comes back out of DoTask, as the last test shows.
    bool Animate() override
    {
        ++runs;
        return keep;
    }
    int runs = 0;
    bool keep = true;
};

class AnimTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 1000;
        TClock::SetTimeSource(FakeTime);
        mClock = TClock::Create();
        mClock->Resume(); // the clock reads 0 from here
    }
    void TearDown() override { TClock::SetTimeSource(nullptr); }

    std::shared_ptr<TClock> mClock;
};

} // namespace

// With interval 100 the task is due at 100 and runs at 450. Mode 3 runs for each due time already
// passed (100, 200, 300, 400), then is due at 500 and not ready. Mode 2 runs once and moves the
// due time to 200, which is still behind 450, so it stays ready.
TEST_F(AnimTaskTest, LateTaskCatchesUpOnlyInCatchUpMode)
{
    struct
    {
        int mode;
        int runs;
        bool stillLate;
    } const cases[] = {{3, 4, false}, {2, 1, true}};
    for (const auto& c : cases)
    {
        // Calling SetUp again gives each case a new clock reading 0 and resets gNow to 1000.
        SetUp();
        TCountingTask task(mClock);
        task.SetInterval(100, c.mode); // due at 100
        gNow += 450;                   // 350 ms late
        ASSERT_TRUE(task.Ready(0));
        EXPECT_TRUE(task.DoTask());
        EXPECT_EQ(task.runs, c.runs) << "mode " << c.mode;
        EXPECT_EQ(task.Ready(0), c.stillLate) << "mode " << c.mode;
    }
}

TEST_F(AnimTaskTest, TaskMoreThanASecondLateDropsItsBacklog)
{
    TCountingTask task(mClock);
    task.SetInterval(100, 3);
    // At 1600 the task is more than a second past its due time of 100. In mode 3 it runs once and
    // is then scheduled 100 after now, at 1700, so the time since due reads -100.
    gNow += 1600; // 1500 ms late
    EXPECT_TRUE(task.DoTask());
    EXPECT_EQ(task.runs, 1);
    EXPECT_EQ(task.GetTimeSinceDue(), -100);
}

TEST_F(AnimTaskTest, ModeZeroRunsOnEveryPassAndModeOneCountsFromTheRun)
{
    TCountingTask task(mClock);
    gNow += 30;
    // The clock reads 30 and the due time stays at 0, so every pass finds the task ready.
    task.SetInterval(0, 0); // due stays where it was
    for (int pass = 0; pass < 3; ++pass)
    {
        ASSERT_TRUE(task.Ready(0));
        task.DoTask();
    }
    EXPECT_EQ(task.runs, 3);

    // Mode 1 counts from now: due at 80. The run happens at 100, so the next due time is 150 and
    // the time since due is -50.
    task.SetInterval(50, 1); // due 50 from now
    EXPECT_FALSE(task.Ready(0));
    gNow += 70;
    task.DoTask();
    EXPECT_EQ(task.GetTimeSinceDue(), -50); // counted from the run, not the due time
}

TEST_F(AnimTaskTest, DrawPassStopAndFinishedTasks)
{
    TCountingTask task(mClock);
    EXPECT_TRUE(task.Ready(0));
    // Ready(1) asks about the draw pass, which only tasks marked with SetDrawPass answer.
    EXPECT_FALSE(task.Ready(1)); // due, but not a draw-pass task
    task.SetDrawPass(true);
    EXPECT_TRUE(task.Ready(1));

    task.Stop();
    EXPECT_FALSE(task.Ready(0));
    EXPECT_FALSE(task.Ready(1));
    // A stopped task is never ready and reports -1. SetInterval returns the new due time.
    EXPECT_EQ(task.GetTimeSinceDue(), -1);
    EXPECT_EQ(task.SetInterval(20, 2), task.GetTime() + 20); // starts a stopped task

    task.keep = false;
    gNow += 20;
    EXPECT_FALSE(task.DoTask());
}

TEST_F(AnimTaskTest, SwitchingClocksKeepsTheTimeSinceDue)
{
    // A null clock puts the task on the engine timer. Changing the clock moves the due time, so
    // the offset stays within 2.
    TCountingTask task(nullptr); // on the engine timer
    task.SetInterval(100, 2);
    const int before = task.GetTimeSinceDue();
    task.SetClock(mClock);
    EXPECT_NEAR(task.GetTimeSinceDue(), before, 2);

    // A paused clock holds the task.
    task.SetInterval(0, 0);
    // While the clock is paused its reading does not move, so advancing gNow leaves the time since
    // due unchanged.
    mClock->Pause();
    const int paused = task.GetTimeSinceDue();
    gNow += 500;
    EXPECT_EQ(task.GetTimeSinceDue(), paused);
}
