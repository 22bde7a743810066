// The excluded-file name list ("final.txt"): blank-separated names, "-*" empties the set. Every
// name read after the last "-*" is hidden, whatever its case, and reading the same list to
// remove names shows each of them again.

#include "core/files/FileSystem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The list is read as text: it ends at its first zero byte.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const char* text = bytes.c_str();
    LoadFileExclusionList("-*", true);
    const bool emptied = LoadFileExclusionList(text, true);

    std::vector<std::string> names;
    bool sawClear = false;
    for (const char* c = text; *c;)
    {
        c += std::strspn(c, " \t\r\n");
        const size_t length = std::strcspn(c, " \t\r\n");
        if (length == 0)
            break;
        std::string name(c, length);
        c += length;
        if (name == "-*")
        {
            names.clear();
            sawClear = true;
        }
        else
            names.push_back(name);
    }
    if (emptied != sawClear)
        std::abort();
    for (const std::string& name : names)
        if (IsFileAllowed(LowerFileName(TString(name.c_str()))))
            std::abort();
    LoadFileExclusionList(text, false);
    for (const std::string& name : names)
        if (!IsFileAllowed(LowerFileName(TString(name.c_str()))))
            std::abort();
    return 0;
}
