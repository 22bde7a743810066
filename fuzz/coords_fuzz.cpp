// The split scene index "coords.txt": one "name, x, y" entry a line up to "END".

#include "game/entities/SceneLoader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    const std::vector<CoordsEntry> entries =
        ParseCoordsBytes(reinterpret_cast<const char*>(data), size, nullptr);
    // Each entry takes at least its two ", " separators, and no name holds a comma or is the
    // end marker.
    if (entries.size() > size / 4 + 1)
        std::abort();
    for (const CoordsEntry& entry : entries)
        if (entry.name.find(',') != std::string::npos || entry.name == "END" ||
            entry.name.size() > size)
            std::abort();
    return 0;
}
