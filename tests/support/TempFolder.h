#pragma once

// A fresh private folder for one test, removed with everything in it afterwards. By default
// it lies under the test's build folder; a test that needs a short path (a socket's) or no
// tie to the build tree names another base, such as the system's temporary folder.

#include <filesystem>
#include <stdlib.h>
#include <string>

class TTempFolder
{
public:
    explicit TTempFolder(const std::string& base = CV_TEST_BINARY_DIR)
    {
        std::string pattern = base + "/cvtestXXXXXX";
        mPath = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};
