// The graphics layer's log lines. The engine routes them into its own log; until then
// they go to standard error.
#pragma once

#include <functional>
#include <string>

namespace TS50
{

using GfxLogSink = std::function<void(const std::string& line)>;

// An empty sink restores standard error.
void GfxSetLogSink(GfxLogSink sink);

// printf-style line.
void GfxLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace TS50
