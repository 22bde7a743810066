/*
 * Formats log lines into a fixed buffer and passes them, under one mutex, to the installed sink or
 * else to standard error.
 */
#include "os/gfx/GfxLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace TS50
{

namespace
{
std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}
GfxLogSink& Sink()
{
    static GfxLogSink sink;
    return sink;
}
} // namespace

void GfxSetLogSink(GfxLogSink sink)
{
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

void GfxLog(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text past 1023 characters is cut off; vsnprintf still ends the buffer with a terminator.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard lock(SinkMutex());
    if (Sink())
        Sink()(buffer);
    else
        fprintf(stderr, "%s\n", buffer);
}

} // namespace TS50
