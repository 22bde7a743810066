#pragma once

// The system calls through which files on disk are written, replaced and removed, in one table
// so that a test can make one of them fail as a full disk, a failing device or a refused rename
// would; and the folder sync that makes a rename or a removal survive a power cut.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace TS50
{

struct TDiskCalls
{
    ssize_t (*write)(int fd, const void* data, size_t size);
    // Files and folders alike: a folder is synced through a descriptor of its own.
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
};

// The table in use. A test replaces entries and puts the system's back with ResetDiskCalls.
TDiskCalls& DiskCalls();
void ResetDiskCalls();

// Writes every byte, going on after interrupted and partial writes; false (errno set) when the
// system refuses, a full disk included.
bool WriteAllBytes(int fd, const void* data, size_t size);
// Syncs the folder that holds the disk path, so that the names in it (a file moved in, renamed
// or removed) are on the storage device; false (errno set) when it cannot be.
bool SyncFolderOf(const std::string& path);

} // namespace TS50
