#pragma once

// Scratch folders for the generator's tests and the paths of the tree the build wrote.

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace democontent
{

class ScratchFolder
{
public:
    const std::filesystem::path& Path() const { return mPath; }

private:
    TTempFolder mFolder;
    std::filesystem::path mPath = mFolder.Path();
};

inline std::filesystem::path BuiltTree()
{
    return CV_GAME_ASSETS_DIR;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace democontent
