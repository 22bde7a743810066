/*
 * Gives each test a new temporary folder that SetUp makes the process's working folder, so
 * relative names such as assets/... resolve inside it. SetUp also points the data folders and the
 * log at it, turns the quillmark switch off, empties the index and resets the exclusion list, so
 * no index or list state passes from one test to the next. TearDown puts the old working folder
 * back. Helpers write and read raw disk files and copy fixtures in.
 */
#pragma once

// A scratch working folder for the file-system tests: an "assets" tree, user, common and
// desktop folders and a log folder, with the process-wide index emptied.

#include "tests/support/TempFolder.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace TS50
{

class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mOldFolder = std::filesystem::current_path();
        // emplace makes a new scratch folder for each test.
        mScratch.emplace();
        mRoot = mScratch->Path();
        for (const char* folder : {"assets", "User", "Common", "Desktop", "log"})
            std::filesystem::create_directories(mRoot / folder);
        // The working folder changes only after the subfolders exist, so the relative "assets"
        // tree is already there for InitFileSystem.
        std::filesystem::current_path(mRoot);
        SetDataFolders(Path("User"), Path("Common"), Path("Desktop"));
        SetQuillmarkSwitch(false);
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        SetLogDirectory(Path("log").CStr());
    }

    void TearDown() override
    {
        // The old working folder is restored before mScratch is reset, so the process is not left
        // inside the scratch folder.
        std::filesystem::current_path(mOldFolder);
        mScratch.reset();
    }

    // The absolute path of a place in the scratch folder.
    TString Path(const std::string& relative) const
    {
        return TString((mRoot / relative).string().c_str());
    }

    void Write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps bytes such as "\r\n" in a name list exactly as given.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadDisk(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Reads the log that SetUp pointed at the scratch log folder.
    std::string LogText() const { return ReadDisk(mRoot / "log" / "logfile.txt"); }

    static std::filesystem::path Fixture(const std::string& relative)
    {
        // Fixtures come from a folder fixed at build time, not from the scratch folder.
        return std::filesystem::path(CV_FILES_FIXTURE_DIR) / relative;
    }

    void CopyFixture(const std::string& relative, const std::string& to) const
    {
        std::filesystem::copy_file(Fixture(relative), mRoot / to,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::optional<TTempFolder> mScratch;
    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
};

} // namespace TS50
