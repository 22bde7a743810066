#pragma once

// Every engine thread carries a small index: the main thread registers first and is 0, each
// thread started through TThread takes the next one. Strings and mutexes record it.

#include <cstdint>

namespace TS50
{

// Gives the calling thread the next index. A thread that already has one keeps it, so a second
// call cannot make the main thread look like a stranger to its own strings.
void RegisterThreadIndex();

// The calling thread's index; 0 for a thread that never registered.
int32_t GetThreadIndex();

} // namespace TS50
