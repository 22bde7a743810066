#pragma once

// A fresh folder under the test's build folder, removed with everything in it afterwards.

#include <filesystem>
#include <stdlib.h>
#include <string>

class TTempFolder
{
public:
    TTempFolder()
    {
        std::string pattern = std::string(CV_TEST_BINARY_DIR) + "/tmpXXXXXX";
        mPath = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};
