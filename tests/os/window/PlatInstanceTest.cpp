#include "PlatTestWindow.h"

#include "os/window/PlatInstance.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace
{
std::string UniqueName(const char* what)
{
    return std::string("/opt/game dir/") + what + "/" + std::to_string(getpid()) + "_MUTEX";
}

pid_t Spawn(std::vector<std::string> args, int stdoutFd = -1)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int ExitCodeOf(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace

TEST(PlatInstance, SecondCopyIsRefusedAndRaisesTheFirstWindow)
{
    const std::string lock = UniqueName("raise");
    const std::string cls = lock + "_WNDCLASS";
    RecordingWindow rec(cls.c_str());
    ASSERT_NE(rec.window, nullptr);
    ASSERT_FALSE(PlatIsWindowVisible(rec.window));

    PlatInstance instance = nullptr;
    ASSERT_EQ(PlatAcquireInstance(lock, cls, &instance), PlatInstanceResult::kFirst);
    ASSERT_NE(instance, nullptr);

    EXPECT_EQ(ExitCodeOf(Spawn({CV_TEST_HELPER, "try", lock, cls})), 3);
    // A different program path is a different instance.
    EXPECT_EQ(ExitCodeOf(Spawn({CV_TEST_HELPER, "try", lock + "x", cls})), 0);

    // The request is served on this thread's next peeks: the hidden window comes forward.
    for (int i = 0; i < 200 && !PlatIsWindowVisible(rec.window); ++i)
    {
        rec.Drain();
        usleep(5000);
    }
    EXPECT_TRUE(PlatIsWindowVisible(rec.window));

    PlatReleaseInstance(instance);
    EXPECT_EQ(ExitCodeOf(Spawn({CV_TEST_HELPER, "try", lock, cls})), 0);
}

TEST(PlatInstance, LockFreesWhenTheHolderIsKilled)
{
    const std::string lock = UniqueName("killed");
    const std::string cls = lock + "_WNDCLASS";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t holder = Spawn({CV_TEST_HELPER, "hold", lock, cls}, fds[1]);
    close(fds[1]);
    char buffer[8] = {};
    ASSERT_EQ(read(fds[0], buffer, 5), 5); // "held\n": the holder has the lock
    close(fds[0]);

    PlatInstance instance = nullptr;
    EXPECT_EQ(PlatAcquireInstance(lock, cls, &instance), PlatInstanceResult::kOtherRunning);
    EXPECT_EQ(instance, nullptr);

    ASSERT_EQ(kill(holder, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    ASSERT_EQ(PlatAcquireInstance(lock, cls, &instance), PlatInstanceResult::kFirst);
    PlatReleaseInstance(instance);
}
