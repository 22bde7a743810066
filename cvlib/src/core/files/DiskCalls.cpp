/*
 * Keeps one process-wide table of write, fsync, rename and unlink, filled from the system on first
 * use and restorable with ResetDiskCalls. The helpers below call through the table, so a replaced
 * entry takes effect in them. WriteAllBytes loops until every byte is out, and SyncFolderOf fsyncs
 * the folder that holds a path.
 */
#include "core/files/DiskCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace TS50
{

namespace
{

TDiskCalls SystemCalls()
{
    return TDiskCalls{::write, ::fsync, std::rename, ::unlink};
}

} // namespace

TDiskCalls& DiskCalls()
{
    static TDiskCalls calls = SystemCalls();
    return calls;
}

void ResetDiskCalls()
{
    DiskCalls() = SystemCalls();
}

bool WriteAllBytes(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = DiskCalls().write(fd, bytes, size);
        // An interrupted write is retried without advancing.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A write of zero bytes is reported as a full disk, so the caller still sees an errno.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = DiskCalls().fsync(fd) == 0;
    // close may overwrite errno, so the fsync error is saved and restored.
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

} // namespace TS50
