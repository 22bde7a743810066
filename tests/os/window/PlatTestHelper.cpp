// Second process for the window-layer tests.
//   helper args <file> <arg>...          writes its arguments, one a line, to the file
//   helper try <lock> <class>            exit 0: got the lock; 3: another copy runs; 4: failed
//   helper hold <lock> <class>           takes the lock, writes "held\n" to stdout, waits
//   helper leak                          loses a block of memory and exits 0 (a leak check at
//                                        exit fails it)
// Started as a link handler (one argument), it writes to the file named by CV_ARGS_OUT.
#include "os/window/PlatInstance.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

void* volatile gLost = nullptr;

// The block's last address is wiped from the stack too, so that no stale copy keeps it found.
[[gnu::noinline]] void LoseABlock()
{
    gLost = std::malloc(64);
    gLost = nullptr;
}

[[gnu::noinline]] void WipeStack()
{
    volatile char wipe[4096];
    for (size_t i = 0; i < sizeof wipe; ++i)
        wipe[i] = 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "leak") == 0)
    {
        LoseABlock();
        WipeStack();
        return 0;
    }
    if (const char* out = std::getenv("CV_ARGS_OUT"); out && argc == 2)
    {
        const std::string tmp = std::string(out) + ".part";
        FILE* f = std::fopen(tmp.c_str(), "w");
        if (!f)
            return 1;
        std::fprintf(f, "%d\n%s\n", argc - 1, argv[1]);
        std::fclose(f);
        return std::rename(tmp.c_str(), out) == 0 ? 0 : 1;
    }
    if (argc == 4 && (std::strcmp(argv[1], "try") == 0 || std::strcmp(argv[1], "hold") == 0))
    {
        PlatInstance instance = nullptr;
        switch (PlatAcquireInstance(argv[2], argv[3], &instance))
        {
        case PlatInstanceResult::kFirst:
            break;
        case PlatInstanceResult::kOtherRunning:
            return 3;
        default:
            return 4;
        }
        if (std::strcmp(argv[1], "try") == 0)
        {
            PlatReleaseInstance(instance);
            return 0;
        }
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        for (;;)
            pause();
    }
    return 2;
}
