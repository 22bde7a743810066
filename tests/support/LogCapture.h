#pragma once

// The engine's log written into a private folder for the life of one object, so a test can read
// what a step logged (and check what it did not print).

#include "core/platform/Log.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <sstream>
#include <string>

class TLogCapture
{
public:
    TLogCapture() { TS50::SetLogDirectory(mFolder.Path().c_str()); }
    ~TLogCapture() { TS50::SetLogDirectory(nullptr); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    std::string Text() const
    {
        std::ifstream file(mFolder.Path() + "/logfile.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The lines' texts without their time stamps ("<ctime>: "), each ended by a newline.
    std::string Texts() const
    {
        std::istringstream lines(Text());
        std::string line, texts;
        while (std::getline(lines, line))
        {
            const size_t mark = line.find(": ");
            texts += (mark == std::string::npos ? line : line.substr(mark + 2)) + "\n";
        }
        return texts;
    }

private:
    TTempFolder mFolder;
};
