#include "core/files/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

namespace TS50
{

std::vector<TFolderEntry> ListFolder(const TString& diskFolder)
{
    std::vector<TFolderEntry> entries;
    if (diskFolder.IsEmpty())
        return entries;
    DIR* dir = opendir(diskFolder.CStr());
    if (!dir)
        return entries;
    while (const dirent* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat info;
        const TString path = diskFolder + TString("/") + TString(name);
        if (stat(path.CStr(), &info) != 0)
            continue;
        entries.push_back({TString(name), S_ISDIR(info.st_mode)});
    }
    closedir(dir);
    return entries;
}

} // namespace TS50
