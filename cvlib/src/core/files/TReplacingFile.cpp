/*
 * Writes a file under a temporary name and renames it over its target. Open creates a unique
 * temporary beside the target with mkstemps, and Write appends to it, latching the first failure.
 * Finish syncs and closes it, Replace renames it, and Commit chains those with a folder sync.
 * Discard and the destructor remove a temporary not yet moved. IsTemporaryName and RemoveStale
 * find and delete the ones a crash left.
 */
#include "core/files/TReplacingFile.h"

#include "core/files/DiskCalls.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace TS50
{

namespace
{

constexpr std::string_view kSuffix = ".tmp";
// "." and the six letters or digits that mkstemps puts in place of "XXXXXX".
constexpr size_t kRandomPart = 7;

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

TReplacingFile::~TReplacingFile()
{
    Discard();
}

bool TReplacingFile::Open(const std::string& targetPath)
{
    Discard();
    if (targetPath.empty() || targetPath.back() == '/')
        return false;
    std::string temp = targetPath + ".XXXXXX" + std::string(kSuffix);
    // mkstemps replaces the six X's just before the suffix length it is given, and creates the
    // file exclusively.
    const int fd = mkstemps(temp.data(), static_cast<int>(kSuffix.size()));
    if (fd < 0)
        return false;
    mFd = fd;
    mTarget = targetPath;
    mTemp = temp;
    mFinished = false;
    mFailed = false;
    return true;
}

bool TReplacingFile::Write(const void* data, size_t size)
{
    if (mFd < 0)
        return false;
    // The first failed write latches mFailed; later writes are skipped, and Finish refuses the
    // file.
    if (!mFailed && size > 0 && !WriteAllBytes(mFd, data, size))
        mFailed = true;
    return !mFailed;
}

bool TReplacingFile::Finish()
{
    if (mFinished)
        return true;
    if (mFd < 0)
        return false;
    bool ok = !mFailed && DiskCalls().fsync(mFd) == 0;
    // close runs even after a failed sync, so the descriptor is never kept open; either failure
    // fails Finish.
    ok = close(mFd) == 0 && ok;
    mFd = -1;
    if (!ok)
    {
        // errno is saved around unlink, so the caller sees the error of the step that failed.
        const int error = errno;
        unlink(mTemp.c_str());
        mTemp.clear();
        errno = error;
        return false;
    }
    mFinished = true;
    return true;
}

bool TReplacingFile::Replace()
{
    if (!mFinished)
        return false;
    // Cleared first, so a second Replace returns false whatever the first one did.
    mFinished = false;
    const bool moved = DiskCalls().rename(mTemp.c_str(), mTarget.c_str()) == 0;
    if (!moved)
    {
        const int error = errno;
        unlink(mTemp.c_str());
        errno = error;
    }
    mTemp.clear();
    return moved;
}

bool TReplacingFile::Commit()
{
    return Finish() && Replace() && SyncFolderOf(mTarget);
}

void TReplacingFile::Discard()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
    if (!mTemp.empty())
        unlink(mTemp.c_str());
    mTemp.clear();
    mFinished = false;
}

bool TReplacingFile::WriteWhole(const std::string& targetPath, const void* data, size_t size)
{
    TReplacingFile file;
    return file.Open(targetPath) && file.Write(data, size) && file.Commit();
}

bool TReplacingFile::IsTemporaryName(std::string_view fileName)
{
    // At least one character of the target's name before the random part.
    if (fileName.size() < 1 + kRandomPart + kSuffix.size() ||
        fileName.substr(fileName.size() - kSuffix.size()) != kSuffix)
        return false;
    // For "a.b3C9zQ.tmp", the part tested is ".b3C9zQ", the seven characters just before ".tmp".
    const std::string_view random =
        fileName.substr(fileName.size() - kSuffix.size() - kRandomPart, kRandomPart);
    if (random[0] != '.')
        return false;
    for (const char c : random.substr(1))
    {
        if (!IsLetterOrDigit(c))
            return false;
    }
    return true;
}

int TReplacingFile::RemoveStale(const std::string& folder)
{
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(listing))
    {
        // DT_UNKNOWN is kept because readdir may not report a type; only regular or unknown
        // entries are tested.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        if (IsTemporaryName(entry->d_name) &&
            DiskCalls().unlink((folder + "/" + entry->d_name).c_str()) == 0)
            ++removed;
    }
    closedir(listing);
    // The folder is synced only when something was removed.
    if (removed > 0)
        SyncFolderOf(folder + "/");
    return removed;
}

} // namespace TS50
