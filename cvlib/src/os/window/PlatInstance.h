// One running copy of the game per program: a lock file in the user's runtime folder, held
// for the life of the process (the kernel drops it when the process dies, however it ends).
// The holder listens on a local socket; a second copy asks it to bring its window forward.
#pragma once

#include <string>

struct PlatInstanceData;
using PlatInstance = PlatInstanceData*;

enum class PlatInstanceResult
{
    kFirst,        // this process holds the lock; *instance is set
    kOtherRunning, // another process holds it and was asked to raise its window
    kFailed,       // no lock could be made (log line); the caller decides
};

// lockName identifies the program (built from its path); windowClass names the class of the
// window the holder raises when another copy starts.
PlatInstanceResult PlatAcquireInstance(const std::string& lockName, const std::string& windowClass,
                                       PlatInstance* instance);
// Stops listening and frees the lock.
void PlatReleaseInstance(PlatInstance instance);
// $XDG_RUNTIME_DIR when it names a folder of this user, else /run/user/<uid> when that is
// one, else /tmp.
std::string PlatRuntimeFolder();
