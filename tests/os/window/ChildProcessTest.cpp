// The environment the tests give the programs they start (tests/support/ChildProcess.h): the
// sanitizers' leak check at exit is off there, and stays on in the test's own process. The
// check's tracer has crashed under load while checking an exiting child and failed runs with no
// fault in the child; a child's leaks are the in-process tests' to find.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <spawn.h>

#include <string>
#include <vector>

namespace
{

// Runs the helper's "leak" command in the environment; its exit code, -1 when it did not exit.
int RunLeakingHelper(std::vector<std::string> env)
{
    std::string program = CV_TEST_HELPER, command = "leak";
    char* argv[] = {program.data(), command.data(), nullptr};
    std::vector<char*> envp = EnvironmentPointers(env);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(ChildProcessTest, AProgramATestStartsEndsWithoutTheLeakCheck)
{
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "built without the sanitizers";
#endif
    // Where the check runs, the helper's lost block fails it...
    EXPECT_NE(RunLeakingHelper({"ASAN_OPTIONS=detect_leaks=1"}), 0);
    // ...but a test's child ends as the program does, whatever options the test runs with.
    EXPECT_EQ(RunLeakingHelper(ChildEnvironment()), 0);
    EXPECT_EQ(RunLeakingHelper(ChildEnvironment(
                  {"ASAN_OPTIONS=detect_leaks=1:abort_on_error=0", "LSAN_OPTIONS=detect_leaks=1"})),
              0);
}
