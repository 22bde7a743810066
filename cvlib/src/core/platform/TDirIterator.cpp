/*
 * Lists one folder's entries through POSIX opendir/readdir. The open handle and the folder path,
 * ending in "/", live in a private record. Open closes any earlier listing first. Next reads until
 * it finds an entry to report, and closes the listing when readdir runs out. The destructor closes
 * whatever is still open.
 */
#include "core/platform/TDirIterator.h"

#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace TS50
{

struct TDirIterator::TRecord
{
    DIR* search = nullptr;
    std::string folder; // with its trailing "/"
};

TDirIterator::TDirIterator(const TString& folder) : mRecord(std::make_unique<TRecord>())
{
    Open(folder);
}

TDirIterator::~TDirIterator()
{
    Close();
}

void TDirIterator::Close()
{
    if (mRecord->search)
    {
        closedir(mRecord->search);
        mRecord->search = nullptr;
    }
}

void TDirIterator::Open(const TString& folder)
{
    Close();
    if (folder.IsEmpty())
        return;
    mRecord->folder = folder.CStr();
    // Keeps exactly one "/" between folder and entry name when stat paths are built: "a/b" becomes
    // "a/b/".
    if (mRecord->folder.back() != '/')
        mRecord->folder += '/';
    mRecord->search = opendir(mRecord->folder.c_str());
}

bool TDirIterator::Next(TString* name, bool* isFolder)
{
    while (mRecord->search)
    {
        const dirent* entry = readdir(mRecord->search);
        if (!entry)
        {
            // Closing here makes later calls end at once through the loop condition.
            Close();
            return false;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        bool folder = entry->d_type == DT_DIR;
        // When the file system gives no type, or the entry is a link, stat follows the full path.
        // So a link to a folder counts as a folder, and one whose target cannot be read counts as
        // a file.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
        {
            struct stat info;
            std::string path = mRecord->folder + entry->d_name;
            folder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (folder && !isFolder)
            continue;
        if (name)
            *name = TString(entry->d_name);
        if (isFolder)
            *isFolder = folder;
        return true;
    }
    return false;
}

} // namespace TS50
