// "key = value" files (application and level settings) read through the asset side of the
// framework's files, then every typed getter over what was read.

#include "FuzzInput.h"
#include "game/framework/kxCAttributeSet.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile file("fuzz/settings.txt", data, size);
    kxCAttributeSet set;
    kxCAttributeSet::LoadFromFile("fuzz/settings.txt", &set);
    // Loading a second time changes nothing: the first occurrence of every key stays.
    kxCAttributeSet again = set;
    kxCAttributeSet::LoadFromFile("fuzz/settings.txt", &again);
    if (again.GetCount() != set.GetCount())
        std::abort();
    for (const char* key : {"speed", "name", "", "a", "#size"})
    {
        set.GetInt(key, 7);
        set.GetString(key, "default");
    }
    return 0;
}
