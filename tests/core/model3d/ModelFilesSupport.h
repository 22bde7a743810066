#pragma once

// What the model container tests share: K3D files and fixture files held in memory and
// registered under virtual names while the object lives, and a log in a private folder.

#include "tests/support/TempFolder.h"

#include "core/files/TMemoryFile.h"
#include "core/model3d/k3dfile.pb.h"
#include "core/platform/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace TS50::test
{

class TMemoryFiles
{
public:
    TMemoryFiles() = default;
    TMemoryFiles(const TMemoryFiles&) = delete;
    TMemoryFiles& operator=(const TMemoryFiles&) = delete;
    ~TMemoryFiles()
    {
        for (const auto& [name, bytes] : mFiles)
            RegisterMemoryFile(name.c_str(), nullptr, 0);
    }

    // Replaces a file of the same name; the bytes stay here while registered.
    void Add(const std::string& name, const std::string& bytes)
    {
        RegisterMemoryFile(name.c_str(), nullptr, 0);
        std::string& stored = mFiles[name] = bytes;
        // An empty file still needs an address: null data removes the name.
        static const char kNothing = 0;
        RegisterMemoryFile(name.c_str(), stored.empty() ? &kNothing : stored.data(),
                           static_cast<int>(stored.size()));
    }
    void Add(const std::string& name, const TsProtoBuf::K3dFile& file)
    {
        Add(name, file.SerializeAsString());
    }
    // A file of the fixture folder under a virtual name.
    void AddFixture(const std::string& name, const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ASSERT_FALSE(bytes.str().empty()) << path;
        Add(name, bytes.str());
    }
    const std::string& Bytes(const std::string& name) { return mFiles[name]; }

private:
    std::map<std::string, std::string> mFiles;
};

// The log of a private folder, made for the test and removed after it.
class TPrivateLog
{
public:
    TPrivateLog() { SetLogDirectory(mFolder.Path().c_str()); }
    ~TPrivateLog() { SetLogDirectory(nullptr); }
    std::string Text() const
    {
        std::ifstream in(GetLogPath().CStr());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int Count(const std::string& line) const
    {
        const std::string log = Text();
        int count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

private:
    TTempFolder mFolder;
};

} // namespace TS50::test
