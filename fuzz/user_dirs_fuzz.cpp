// The user's folder list ("user-dirs.dirs") as the engine reads its desktop entry: any text
// gives an absolute folder under or beside the home folder, never one a NUL byte cut short.

#include "core/platform/Folders.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream list(std::string(reinterpret_cast<const char*>(data), size));
    const std::string folder = TS50::DesktopFolderFromList(list, "/home/fuzz");
    if (folder.empty() || folder[0] != '/' || folder.find('\0') != std::string::npos)
        std::abort();
    return 0;
}
