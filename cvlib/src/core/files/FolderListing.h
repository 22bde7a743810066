#pragma once

// The entries of one disk folder ("." and ".." left out), for the indexer and the pack mounter.

#include "core/platform/TString.h"

#include <vector>

namespace TS50
{

struct TFolderEntry
{
    TString name;
    bool isFolder = false;
};

// Empty when the folder cannot be listed.
std::vector<TFolderEntry> ListFolder(const TString& diskFolder);

} // namespace TS50
