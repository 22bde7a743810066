#pragma once

// A scratch working folder for the framework tests: an "assets" tree, a user folder behind
// "user:" and a log folder, with the process-wide file index rebuilt over them.

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace frameworktest
{

// Usable beside another fixture (the renderer's): Make in its SetUp, Remove in its TearDown.
class ScratchFolder
{
public:
    void Make()
    {
        mOldFolder = std::filesystem::current_path();
        char pattern[] = "/tmp/cvframework.XXXXXX";
        mRoot = mkdtemp(pattern);
        for (const char* folder : {"assets", "user", "log"})
            std::filesystem::create_directories(mRoot / folder);
        std::filesystem::current_path(mRoot);
        TS50::SetDataFolders((mRoot / "user").c_str(), "", "");
        TS50::ClearFileIndex();
        TS50::LoadFileExclusionList("-*", true);
        TS50::SetLogDirectory((mRoot / "log").c_str());
    }
    void Remove()
    {
        TS50::SetLogDirectory(nullptr);
        TS50::ClearFileIndex();
        TS50::SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        std::error_code error;
        std::filesystem::permissions(mRoot / "user", std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(mRoot, error);
    }
    // Rebuilds the index from the disk, as a start of the game would.
    void Index() { TS50::InitFileSystem(); }

    void Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream file(mRoot / relative, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string LogText() const { return Read("log/logfile.txt"); }

    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
};

class FolderTest : public testing::Test, public ScratchFolder
{
protected:
    void SetUp() override { Make(); }
    void TearDown() override { Remove(); }
};

} // namespace frameworktest
