/*
 * Implements the replace-on-commit file with POSIX calls. mkstemp makes the temporary name beside
 * the target, and Commit flushes, syncs and renames it over the target.
 */
#include "core/services/TReplacingFile.h"

#include <cstdlib>
#include <unistd.h>

namespace TS50
{

TReplacingFile::~TReplacingFile()
{
    Discard();
}

bool TReplacingFile::Open(const std::string& targetPath)
{
    // An earlier uncommitted file is dropped first, so one object holds at most one temporary
    // file.
    Discard();
    if (targetPath.empty())
        return false;
    std::string temp = targetPath + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    mFile = fdopen(fd, "wb");
    if (!mFile)
    {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    mTarget = targetPath;
    mTemp = temp;
    mFailed = false;
    return true;
}

bool TReplacingFile::Write(const void* data, size_t size)
{
    if (!mFile)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, mFile) != size)
        mFailed = true;
    return !mFailed;
}

bool TReplacingFile::Commit()
{
    if (!mFile)
        return false;
    // Syncing before the rename puts the new content on disk before the name switches over.
    bool ok = !mFailed && std::fflush(mFile) == 0 && fsync(fileno(mFile)) == 0;
    // fclose runs even when an earlier step failed, so the stream is released in every case.
    ok = std::fclose(mFile) == 0 && ok;
    mFile = nullptr;
    if (ok)
        ok = std::rename(mTemp.c_str(), mTarget.c_str()) == 0;
    if (!ok)
        unlink(mTemp.c_str());
    mTemp.clear();
    return ok;
}

void TReplacingFile::Discard()
{
    if (!mFile)
        return;
    std::fclose(mFile);
    mFile = nullptr;
    unlink(mTemp.c_str());
    mTemp.clear();
}

bool TReplacingFile::WriteWhole(const std::string& targetPath, const void* data, size_t size)
{
    TReplacingFile file;
    return file.Open(targetPath) && file.Write(data, size) && file.Commit();
}

} // namespace TS50
