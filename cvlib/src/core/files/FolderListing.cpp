/*
 * Reads one disk folder through TDirIterator into a vector, reusing a single entry for each name;
 * an empty path returns an empty list without opening anything.
 */
#include "core/files/FolderListing.h"

#include "core/platform/TDirIterator.h"

namespace TS50
{

std::vector<TFolderEntry> ListFolder(const TString& diskFolder)
{
    std::vector<TFolderEntry> entries;
    if (diskFolder.IsEmpty())
        return entries;
    TDirIterator listing(diskFolder);
    TFolderEntry entry;
    while (listing.Next(&entry.name, &entry.isFolder))
        entries.push_back(entry);
    return entries;
}

} // namespace TS50
