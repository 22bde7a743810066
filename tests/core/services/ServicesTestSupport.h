// A scratch user folder with the file layer pointed at it, the log written into it, proxies
// from the environment switched off (the tests talk to 127.0.0.1 only) and a loopback server.
#pragma once

#include "tests/support/TempFolder.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <thread>

class ServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mScratch.emplace();
        mRoot = mScratch->Path();
        ASSERT_FALSE(mRoot.empty());
        std::filesystem::create_directories(mRoot + "/user");
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY",
                                 "all_proxy", "no_proxy", "NO_PROXY"})
            unsetenv(name);
        TS50::SetDataFolders(UserFolder().c_str(), "", "");
        TS50::ClearFileIndex();
        TS50::SetLogDirectory(mRoot.c_str());
        ASSERT_NE(mServer.Port(), 0);
    }
    void TearDown() override
    {
        TS50::SetLogDirectory(nullptr);
        TS50::ClearFileIndex();
        TS50::SetDataFolders("", "", "");
        TS50::gSettings.clear();
        mScratch.reset();
    }

    // A URL of the loopback server.
    TS50::TString Url(const std::string& path) const { return mServer.Url(path).c_str(); }
    std::string UserFolder() const { return mRoot + "/user"; }
    std::string UserFile(const std::string& name) const { return UserFolder() + "/" + name; }

    static std::string ReadDisk(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteDisk(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string LogText() const { return ReadDisk(mRoot + "/logfile.txt"); }
    // The names in the user folder (to see that no temporary file was left behind).
    size_t UserFileCount() const
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(UserFolder()))
            ++count;
        return count;
    }

    std::optional<TTempFolder> mScratch;
    std::string mRoot;
    cvtest::LoopbackHttpServer mServer;
};
