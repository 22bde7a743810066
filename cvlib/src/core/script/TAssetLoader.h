#pragma once

// Batch loading of asset lists. A list is a Lua table in a script file naming folders, single
// files, exclusions, per-prefix load options and groups of images packed into a texture atlas.
// The loader runs the script in a private Lua state with the built-in support script, collects
// the names from the file index and queues each asset without waiting. It keeps every asset
// and atlas it started alive for its own lifetime.

#include "core/platform/TString.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace TS50
{

class TAsset;

class TAssetLoader
{
public:
    // A list script that runs longer than this many Lua instructions is stopped with an
    // error, so a broken list cannot hang the game.
    static void SetInstructionBudget(long instructions);

    TAssetLoader();
    virtual ~TAssetLoader();
    TAssetLoader(const TAssetLoader&) = delete;
    TAssetLoader& operator=(const TAssetLoader&) = delete;

    // Runs the script file and, when listName is given, loads the global list of that name.
    // False when the script did not run or the list is not a table.
    bool RunScript(TString scriptFile, TString listName);

    // The next indexed name after current below folder; empty at the end.
    virtual TString FindNextFile(TString folder, TString current, bool recursive);

    void AddFiles(TString name, bool remove, bool recursive);
    TString ApplyFlags(TString name) const;
    void SetFlags(TString prefix, TString options);
    void StartAtlas(TString name);
    void EndAtlas();
    // Closes an atlas group still open, then queues the collected files.
    void Start();

    const std::set<TString>& GetFileSet() const { return mFiles; }
    const std::vector<std::shared_ptr<TAsset>>& GetStartedAssets() const { return mAssets; }
    int GetAtlasCount() const { return int(mAtlases.size()); }

    // An animation file loads its own frames: for every name ending in ".xml", the other
    // names that begin with it (without ".xml") are dropped.
    static void DropAnimationFrames(std::set<TString>& names);

private:
    void StartLoading();

    struct TByteLess
    {
        bool operator()(const TString& a, const TString& b) const
        {
            return std::strcmp(a.CStr(), b.CStr()) < 0;
        }
    };

    std::set<TString> mFiles;
    std::set<TString> mAtlasFiles;
    std::map<TString, TString, TByteLess> mFlags;
    int mAtlasDepth = 0;
    TString mPendingAtlasName;
    std::vector<std::shared_ptr<void>> mAtlases;
    std::vector<std::shared_ptr<TAsset>> mAssets;
};

} // namespace TS50
