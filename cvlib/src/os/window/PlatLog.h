// Where the window layer reports failures. The layer sits below the engine's log, so the
// engine hands it a sink at start-up; until then lines go to the standard error stream.
#pragma once

using PlatLogSink = void (*)(const char* line);

void PlatSetLogSink(PlatLogSink sink);
// printf-style line, no trailing newline needed.
void PlatLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
