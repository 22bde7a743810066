#pragma once

// Lists the entries of one folder ("." and ".." never appear).

#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TDirIterator
{
public:
    explicit TDirIterator(const TString& folder);
    ~TDirIterator();
    TDirIterator(const TDirIterator&) = delete;
    TDirIterator& operator=(const TDirIterator&) = delete;

    // Closes an open listing and starts one on the folder; an empty name opens nothing.
    void Open(const TString& folder);
    // The next entry's name. With isFolder null, folders are skipped; otherwise *isFolder tells
    // whether the entry is one. False when the listing has ended.
    bool Next(TString* name, bool* isFolder);

private:
    struct TRecord;
    void Close();
    std::unique_ptr<TRecord> mRecord;
};

} // namespace TS50
