#include "tests/os/window/PlatTestWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWait.h"

#include "os/window/PlatInstance.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::string UniqueName(const char* what)
{
    return std::string("/opt/game dir/") + what + "/" + std::to_string(getpid()) + "_MUTEX";
}

// Locks and sockets go to a private runtime folder, which the helpers inherit; a helper still
// running when the test ends (a failed assertion, say) is ended with it.
class PlatInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mRuntime.Path().empty());
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        mOldRuntime = old ? old : "";
        setenv("XDG_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
    }
    void TearDown() override
    {
        for (pid_t pid : mRunning)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (mOldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", mOldRuntime.c_str(), 1);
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
        std::vector<std::string> env = ChildEnvironment();
        std::vector<char*> envp = EnvironmentPointers(env);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (pid > 0)
            mRunning.push_back(pid);
        return pid;
    }

    // Waits for the helper's end; -1 when it did not exit normally.
    int ExitCodeOf(pid_t pid)
    {
        int status = 0;
        const bool ended = waitpid(pid, &status, 0) == pid;
        if (ended)
            std::erase(mRunning, pid);
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Kill(pid_t pid)
    {
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
        std::erase(mRunning, pid);
    }

private:
    // Short, for the socket paths: the system's temporary folder, not the build tree.
    TTempFolder mRuntime{std::filesystem::temp_directory_path().string()};
    std::string mOldRuntime;
    std::vector<pid_t> mRunning;
};
} // namespace

TEST_F(PlatInstanceTest, SecondCopyIsRefusedAndRaisesTheFirstWindow)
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
    EXPECT_TRUE(TS50::test::WaitUntil([&] { return PlatIsWindowVisible(rec.window); },
                                      [&] { rec.Drain(); }));

    PlatReleaseInstance(instance);
    EXPECT_EQ(ExitCodeOf(Spawn({CV_TEST_HELPER, "try", lock, cls})), 0);
}

TEST_F(PlatInstanceTest, LockFreesWhenTheHolderIsKilled)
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

    Kill(holder);
    ASSERT_EQ(PlatAcquireInstance(lock, cls, &instance), PlatInstanceResult::kFirst);
    PlatReleaseInstance(instance);
}

// A runtime folder named but missing (a session's folder gone) still gives a lock: the copies
// meet in the user's fallback folder, and the second one is refused.
TEST_F(PlatInstanceTest, AMissingRuntimeFolderFallsBackToTheUsersFolder)
{
    const std::string missing =
        std::filesystem::temp_directory_path().string() + "/cv-missing-" + std::to_string(getpid());
    setenv("XDG_RUNTIME_DIR", missing.c_str(), 1);
    EXPECT_NE(PlatRuntimeFolder(), missing);
    EXPECT_TRUE(std::filesystem::is_directory(PlatRuntimeFolder()));

    const std::string lock = UniqueName("fallback");
    const std::string cls = lock + "_WNDCLASS";
    PlatInstance instance = nullptr;
    ASSERT_EQ(PlatAcquireInstance(lock, cls, &instance), PlatInstanceResult::kFirst);
    EXPECT_EQ(ExitCodeOf(Spawn({CV_TEST_HELPER, "try", lock, cls})), 3);
    PlatReleaseInstance(instance);
    EXPECT_FALSE(std::filesystem::exists(missing));
}
