// Processes a test starts (the game program, an X server, a window manager): they die with the
// test and never hold its output open; and the bounded wait for what they do in their own time.
#pragma once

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

// Starts a process that dies with the test (and never holds the test's output open);
// extraEnv entries replace those of the same name. -1 when it cannot start.
inline pid_t StartChild(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnv,
                        const std::string& errorPath = "/dev/null")
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            replaced = replaced ||
                       entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
        if (!replaced)
            env.push_back(entry);
    }
    for (const std::string& extra : extraEnv)
        if (extra.back() != '=') // "NAME=" alone removes the variable
            env.push_back(extra);
    std::vector<char*> envp, args;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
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
