#pragma once

// A scratch game folder for one test: an "assets" tree, a user folder behind "user:" and a log
// folder in a fresh temporary folder that is the working folder while it is in use, with the
// process-wide file index rebuilt over them. Everything goes afterwards.

#include "tests/support/TempFolder.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace gametest
{

// Usable beside another fixture (the renderer's): Make in its SetUp, Remove in its TearDown.
class ScratchGameFolder
{
public:
    void Make()
    {
        mOldFolder = std::filesystem::current_path();
        mFolder.emplace();
        ASSERT_FALSE(mFolder->Path().empty()) << "no scratch folder";
        mRoot = mFolder->Path();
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
        // A test may have taken the rights to the user folder away.
        std::error_code error;
        std::filesystem::permissions(mRoot / "user", std::filesystem::perms::owner_all, error);
        mFolder.reset();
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

private:
    std::optional<TTempFolder> mFolder;
};

class GameFolderTest : public testing::Test, public ScratchGameFolder
{
protected:
    void SetUp() override { Make(); }
    void TearDown() override { Remove(); }
};

} // namespace gametest
