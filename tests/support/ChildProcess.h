// Processes a test starts (the game program, an X server, a window manager, helper programs):
// they run without the sanitizers' leak check at exit, die with the test and never hold its
// output open; and the bounded wait for what they do in their own time.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// How long a step may take before the test gives up on it (a hang, not a measurement).
constexpr auto kPatience = std::chrono::seconds(60);

// The environment of a program a test starts: the test's own, extraEnv entries replacing those
// of the same name ("NAME=" alone removes the variable), and the sanitizers' leak check at exit
// switched off. That check stops the exiting program's threads with a tracer of its own, which
// has crashed under load and failed a run with no fault in the program; a child's leaks are
// the in-process tests' to find, and they keep the check. Both option variables carry the
// switch, since the leak options are read after the address options and would win.
inline std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extraEnv = {})
{
    const auto nameOf = [](const std::string& entry)
    { return entry.substr(0, entry.find('=') + 1); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            replaced = replaced || nameOf(entry) == nameOf(extra);
        if (!replaced)
            env.push_back(entry);
    }
    for (const std::string& extra : extraEnv)
        if (extra.back() != '=')
            env.push_back(extra);
    for (const char* name : {"ASAN_OPTIONS=", "LSAN_OPTIONS="})
    {
        auto entry = std::find_if(env.begin(), env.end(),
                                  [&](const std::string& e) { return nameOf(e) == name; });
        if (entry == env.end())
            env.push_back(std::string(name) + "detect_leaks=0");
        else
            *entry += ":detect_leaks=0"; // the last setting of an option counts
    }
    return env;
}

// The entries as exec and spawn take them: pointers into env, ended by a null pointer.
inline std::vector<char*> EnvironmentPointers(std::vector<std::string>& env)
{
    std::vector<char*> pointers;
    for (std::string& entry : env)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts a process that dies with the test (and never holds the test's output open), in the
// environment above. -1 when it cannot start.
inline pid_t StartChild(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnv,
                        const std::string& errorPath = "/dev/null")
{
    std::vector<std::string> env = ChildEnvironment(extraEnv);
    std::vector<char*> envp = EnvironmentPointers(env), args;
    std::vector<std::string> argCopy = argv;
    for (std::string& a : argCopy)
        args.push_back(a.data());
    args.push_back(nullptr);

    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        int out = open("/dev/null", O_WRONLY);
        int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Waits up to kPatience for the predicate; true when it held.
template <class Pred> bool WaitFor(Pred pred)
{
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
