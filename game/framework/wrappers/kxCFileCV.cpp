/*
 * Wraps an engine file that it owns, turning framework names into engine names with a "user:" or
 * "assets/" prefix. Static helpers check, delete and find user files. The free functions write
 * user files by filling a replacing file, syncing it and putting it over the target. Whole-file
 * reading goes either straight to the disk path with POSIX calls or through an opened wrapper.
 */
#include "game/framework/wrappers/kxCFileCV.h"

#include "core/files/DiskCalls.h"
#include "core/files/FileSystem.h"
#include "core/files/TFile.h"
#include "core/files/TReplacingFile.h"
#include "core/platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TS50
{

kxCFileCV::kxCFileCV() : mFile(std::make_unique<TFile>()) {}

kxCFileCV::~kxCFileCV() = default;

bool kxCFileCV::Open(TString name, TString mode)
{
    // Only the exact strings "rb" and "wb" are accepted; "r" or "rb+" fail before anything is
    // opened.
    int engineMode;
    if (mode == "rb")
        engineMode = kFileRead;
    else if (mode == "wb")
        engineMode = kFileWrite;
    else
        return false;
    // The user flag is set by UseUserFolder: "save.dat" becomes "user:save.dat", otherwise
    // "assets/save.dat".
    const TString engineName = (mUserFolder ? TString("user:") : TString("assets/")) + name;
    return mFile->Open(engineName, engineMode);
}

TString kxCFileCV::ReadAll()
{
    const int size = GetSize();
    // An empty file, or one over the limit, gives empty text instead of a partial read.
    if (size <= 0 || size > kMaxWholeFileBytes)
        return TString();
    std::vector<char> bytes(static_cast<size_t>(size));
    const int got = Read(bytes.data(), size);
    // The text stops at the first zero among the bytes actually read: "ab\0cd" gives "ab".
    const size_t length = strnlen(bytes.data(), static_cast<size_t>(got));
    return TString(bytes.data(), static_cast<int>(length));
}

int kxCFileCV::Read(void* buffer, int bytes)
{
    return mFile->Read(buffer, bytes);
}

void kxCFileCV::Write(TString text)
{
    mFile->Write(text.CStr(), text.ByteLength());
}

int kxCFileCV::WriteBytes(const void* data, int bytes)
{
    return mFile->Write(data, bytes);
}

int kxCFileCV::GetSize()
{
    return mFile->GetSize();
}

void kxCFileCV::Close()
{
    mFile->Close();
}

bool kxCFileCV::SyncToDisk()
{
    return mFile->Sync();
}

bool kxCFileCV::Exists(TString name, bool inUserFolder)
{
    // The asset-side name is passed bare, without the "assets/" that Open adds.
    return FileExists(inUserFolder ? TString("user:") + name : name);
}

bool kxCFileCV::DeleteUserFile(TString name)
{
    return FileDelete(TString("user:") + name);
}

TString kxCFileCV::FindUserFile(TString prefix)
{
    const TString folder = TString("user:") + prefix;
    // The key's "user:" prefix is skipped, so returned names have no prefix.
    const int skip = TString("user:").Length();
    TString key;
    while (FileFindNext(folder, key, false))
    {
        // Only files of the folder itself count; and the index also remembers names it
        // resolved for writing, so only files still on disk do.
        const TString name = key.Substring(skip);
        // Names with a slash come from sub-folders and are skipped, as are index entries no longer
        // on disk.
        if (name.FindChar('/', 0) < 0 && DiskFileAccess(ResolveFilePath(key, false), 0))
            return name;
    }
    return TString();
}

TString UserFileDiskPath(const TString& name)
{
    const TString virtualName = TString("user:") + name;
    // A name that is not writable in the user folder gives an empty path, which callers treat as
    // failure or a missing file.
    if (!IsWritableName(virtualName))
        return TString();
    return ResolveFilePath(virtualName, false);
}

bool PrepareUserFile(TString name, const void* data, int bytes, TReplacingFile& file)
{
    // A negative count, or null data with bytes to write, is refused; zero bytes with null data
    // writes an empty file.
    if (bytes < 0 || (bytes > 0 && !data))
        return false;
    const TString path = UserFileDiskPath(name);
    if (path.IsEmpty())
    {
        DebugLog(TString::Format("Could not save %s: not a name in the user folder", name.CStr()));
        return false;
    }
    // Folders are created before opening, so a nested name like "slots/one" can be saved.
    CreateFoldersForWrite(path);
    if (!file.Open(path.CStr()))
    {
        DebugLog(TString::Format("Could not save %s: the file cannot be created (%s)", name.CStr(),
                                 std::strerror(errno)));
        return false;
    }
    if (!file.Write(data, static_cast<size_t>(bytes)) || !file.Finish())
    {
        DebugLog(TString::Format("Could not save %s: writing failed (%s)", name.CStr(),
                                 std::strerror(errno)));
        // The half-written file is discarded and the user file is left untouched.
        file.Discard();
        return false;
    }
    return true;
}

bool WriteUserFile(TString name, const void* data, int bytes)
{
    TReplacingFile file;
    if (!PrepareUserFile(name, data, bytes, file))
        return false;
    // Only here does the new file take the target's place; if it fails, the old file stays.
    if (!file.Replace())
    {
        DebugLog(TString::Format("Could not save %s: the new file could not replace the old one "
                                 "(%s)",
                                 name.CStr(), std::strerror(errno)));
        return false;
    }
    // By now the new content is in place, so this false means only the folder sync is missing.
    if (!SyncFolderOf(file.GetTarget()))
    {
        DebugLog(TString::Format("Saved %s, but its folder could not be synced (%s): the save may "
                                 "not survive a power cut",
                                 name.CStr(), std::strerror(errno)));
        return false;
    }
    return true;
}

UserFileRead ReadWholeUserFile(TString name, std::vector<char>& data, TString* why)
{
    data.clear();
    const TString path = UserFileDiskPath(name);
    if (path.IsEmpty())
        return UserFileRead::kMissing;
    // O_CLOEXEC keeps the descriptor out of any child process started later.
    const int fd = open(path.CStr(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        // Only "no such file" counts as missing; every other open error is reported as unreadable,
        // with the system's reason.
        if (errno == ENOENT)
            return UserFileRead::kMissing;
        *why = std::strerror(errno);
        return UserFileRead::kUnreadable;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
    {
        *why = std::strerror(errno);
        close(fd);
        return UserFileRead::kUnreadable;
    }
    // The stated size is checked before any buffer is allocated.
    if (info.st_size > kMaxWholeFileBytes)
    {
        close(fd);
        return UserFileRead::kTooLarge;
    }
    // Read to the end, whatever the size said: a file that grows past the limit meanwhile is
    // too large all the same.
    data.resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    for (;;)
    {
        // The buffer is one byte larger than the stated size, so the end-of-file read fits without
        // growing. For a 10-byte file the buffer is 11: a read gets 10, the next gets 0. If the
        // file grew, the buffer doubles up to the limit plus one; filling that means too large.
        if (got == data.size())
        {
            if (data.size() > static_cast<size_t>(kMaxWholeFileBytes))
            {
                close(fd);
                data.clear();
                return UserFileRead::kTooLarge;
            }
            data.resize(std::min(data.size() * 2, static_cast<size_t>(kMaxWholeFileBytes) + 1));
        }
        const ssize_t n = read(fd, data.data() + got, data.size() - got);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            *why = std::strerror(errno);
            close(fd);
            data.clear();
            return UserFileRead::kUnreadable;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    // The vector is trimmed to the bytes actually read, dropping the spare byte.
    data.resize(got);
    return UserFileRead::kRead;
}

bool ReadUserFile(int& bytes, TString name, std::vector<char>& data)
{
    // Outputs are reset first, so every failure leaves bytes at 0 and data empty.
    bytes = 0;
    data.clear();
    kxCFileCV file;
    file.UseUserFolder();
    if (!file.Open(name, "rb"))
        return false;
    const int size = file.GetSize();
    if (size < 0 || size > kMaxWholeFileBytes)
        return false;
    data.resize(static_cast<size_t>(size));
    // A short read is a failure; a zero-size file succeeds with empty data.
    if (size > 0 && file.Read(data.data(), size) != size)
    {
        data.clear();
        return false;
    }
    bytes = size;
    return true;
}

} // namespace TS50
