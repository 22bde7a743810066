/*
 * Formats each line into a fixed buffer, then passes it to the sink set by PlatSetLogSink, or
 * writes it to standard error when none is set.
 */
#include "os/window/PlatLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace
{
std::atomic<PlatLogSink> g_sink{nullptr};
}

void PlatSetLogSink(PlatLogSink sink)
{
    g_sink.store(sink);
}

void PlatLog(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // A line longer than 1023 characters is cut short, never overrun.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (PlatLogSink sink = g_sink.load())
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}
