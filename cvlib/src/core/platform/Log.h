#pragma once

// The engine's log: "logfile.txt" in the folder chosen at start-up. Each line is the local time
// in the C library's ctime form, ": ", the text. The file is bounded: once the write position
// passes 102,400 bytes, writing goes back to 51,200 behind a wrap banner, so the first lines of
// a run always survive. Lines written before a folder is set are dropped.

#include "core/platform/TString.h"

#include <cstdint>

namespace TS50
{

constexpr int32_t kLogWrapThreshold = 102400;
constexpr int32_t kLogWrapTarget = 51200;
constexpr const char* kLogWrapBanner =
    "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

// Sets the folder (created when missing, one level) and deletes the previous run's log there;
// null or an empty name turns logging off. A text beginning with "__MEMORYMAX__" is not a folder
// and changes nothing.
void SetLogDirectory(const char* folder);

// The full path of the log file; empty while logging is off.
TString GetLogPath();

// Appends one line. Safe to call from any thread: lines never overwrite each other.
void DebugLog(const TString& text);

// A text that must never reach the log file (a key): every occurrence in a line is masked.
void AddLogSecret(const TString& secret);

// Bytes of memory the process holds now and at most so far (its resident set), shown by the
// renderer's statistics overlay.
int32_t GetMemoryInUse();
int32_t GetMemoryPeak();

} // namespace TS50
