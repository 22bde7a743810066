#pragma once

// Disk failures on demand: the nth call of one kind of the file layer's disk calls fails (or
// that call and every later one), as a failing device, a full disk or a refused rename would,
// until the fault goes out of scope. Also a recorder of the renames and removals made, in order.

#include "core/files/DiskCalls.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

enum class DiskFault
{
    kWrite,      // a write fails (an I/O error)
    kFullDisk,   // the disk fills: a few bytes are written, then no more, ever
    kFileSync,   // syncing a file fails
    kFolderSync, // syncing a folder fails
    kRename,     // a rename is refused
};

inline const char* DiskFaultName(DiskFault fault)
{
    switch (fault)
    {
    case DiskFault::kWrite:
        return "write";
    case DiskFault::kFullDisk:
        return "full disk";
    case DiskFault::kFileSync:
        return "file sync";
    case DiskFault::kFolderSync:
        return "folder sync";
    case DiskFault::kRename:
        return "rename";
    }
    return "?";
}

class ScopedDiskFault
{
public:
    // The fault hits the nth call of its kind (counted from 1), and every later one when it is
    // lasting (a full disk always is).
    explicit ScopedDiskFault(DiskFault fault, int call = 1, bool lasting = false)
    {
        sFault = fault;
        sCall = call;
        sLasting = lasting || fault == DiskFault::kFullDisk;
        sCalls = 0;
        sFreeBytes = 3;
        TS50::TDiskCalls& calls = TS50::DiskCalls();
        switch (fault)
        {
        case DiskFault::kWrite:
        case DiskFault::kFullDisk:
            calls.write = Write;
            break;
        case DiskFault::kFileSync:
        case DiskFault::kFolderSync:
            calls.fsync = Sync;
            break;
        case DiskFault::kRename:
            calls.rename = Rename;
            break;
        }
    }
    ~ScopedDiskFault() { TS50::ResetDiskCalls(); }
    ScopedDiskFault(const ScopedDiskFault&) = delete;
    ScopedDiskFault& operator=(const ScopedDiskFault&) = delete;

    // How many calls of the fault's kind were made.
    static int Calls() { return sCalls; }

private:
    static bool Hits()
    {
        ++sCalls;
        return sCalls == sCall || (sLasting && sCalls > sCall);
    }

    static ssize_t Write(int fd, const void* data, size_t size)
    {
        if (!Hits())
            return ::write(fd, data, size);
        if (sFault == DiskFault::kWrite)
        {
            errno = EIO;
            return -1;
        }
        if (sFreeBytes == 0)
        {
            errno = ENOSPC;
            return -1;
        }
        const size_t part = size < sFreeBytes ? size : sFreeBytes;
        sFreeBytes -= part;
        return ::write(fd, data, part);
    }
    static int Sync(int fd)
    {
        struct stat info;
        const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
        if (folder != (sFault == DiskFault::kFolderSync) || !Hits())
            return ::fsync(fd);
        errno = EIO;
        return -1;
    }
    static int Rename(const char* from, const char* to)
    {
        if (!Hits())
            return std::rename(from, to);
        errno = EACCES;
        return -1;
    }

    static inline DiskFault sFault = DiskFault::kWrite;
    static inline int sCall = 1;
    static inline bool sLasting = false;
    static inline int sCalls = 0;
    static inline size_t sFreeBytes = 0;
};

// Records every rename and removal as "rename <from name> <to name>" and "unlink <name>"
// (file names without their folders), and every folder sync as "sync folder", and still makes
// them.
class ScopedDiskRecorder
{
public:
    ScopedDiskRecorder()
    {
        Log().clear();
        TS50::DiskCalls().rename = Rename;
        TS50::DiskCalls().unlink = Unlink;
        TS50::DiskCalls().fsync = Sync;
    }
    ~ScopedDiskRecorder() { TS50::ResetDiskCalls(); }
    ScopedDiskRecorder(const ScopedDiskRecorder&) = delete;
    ScopedDiskRecorder& operator=(const ScopedDiskRecorder&) = delete;

    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }

private:
    static std::string Name(const char* path)
    {
        const std::string text = path;
        return text.substr(text.rfind('/') + 1);
    }
    static int Rename(const char* from, const char* to)
    {
        Log().push_back("rename " + Name(from) + " " + Name(to));
        return std::rename(from, to);
    }
    static int Unlink(const char* path)
    {
        Log().push_back("unlink " + Name(path));
        return ::unlink(path);
    }
    static int Sync(int fd)
    {
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
            Log().push_back("sync folder");
        return ::fsync(fd);
    }
};
