/*
 * Gives each script test its own scratch folder as the working directory, and points the engine's
 * data folders, file index, log and compiled-chunk cache into it. SetUp must run before anything
 * touches the file system. TearDown undoes the steps in reverse: it deletes the manager while the
 * index and the folder still exist, then restores the old working directory before the scratch
 * folder is removed. Tests add assets with WriteAsset and then call Index so the file system sees
 * them.
 */
#pragma once

// A scratch working folder for the script tests: an "assets" tree indexed by the file system,
// a log folder, an asset manager, and an empty compiled-chunk cache.

#include "tests/support/TempFolder.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Log.h"
#include "core/script/TScriptCode.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace TS50
{

class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved so TearDown can move the process off the scratch folder before that folder is
        // deleted.
        mOldFolder = std::filesystem::current_path();
        mScratch.emplace();
        mRoot = mScratch->Path();
        for (const char* folder : {"assets", "User", "Common", "Desktop", "log"})
            std::filesystem::create_directories(mRoot / folder);
        std::filesystem::current_path(mRoot);
        SetDataFolders(Path("User"), Path("Common"), Path("Desktop"));
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        SetLogDirectory(Path("log").CStr());
        // Cleared before the manager is built so chunks compiled by an earlier test are not reused
        // here.
        TScriptCode::ClearCache();
        mManager = new TAssetManager();
    }

    void TearDown() override
    {
        delete mManager;
        TScriptCode::ClearCache();
        ClearFileIndex();
        std::filesystem::current_path(mOldFolder);
        mScratch.reset();
    }

    // Builds an engine path under the scratch root, e.g. Path("log") gives "<root>/log".
    TString Path(const std::string& relative) const
    {
        return TString((mRoot / relative).string().c_str());
    }

    // Writes a file under the asset tree; call Index () afterwards.
    void WriteAsset(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = mRoot / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static void Index()
    {
        // The index is cleared first so that InitFileSystem rebuilds it from the folders as they
        // are now, including files written since the last call.
        ClearFileIndex();
        InitFileSystem();
    }

    std::string LogText() const
    {
        // If the log file does not exist the stream fails, nothing is copied and an empty string
        // comes back.
        std::ifstream file(mRoot / "log" / "logfile.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Held in an optional so the folder is made in SetUp and removed at the very end of TearDown,
    // after the working directory has left it.
    std::optional<TTempFolder> mScratch;
    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
    TAssetManager* mManager = nullptr;
};

} // namespace TS50
