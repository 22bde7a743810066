// The credits file as the credits screen reads it: every entry holds a line of the file, in
// order, within the line limit.

#include "game/play/kxCHOGCreditsMenu.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t last = -1;
    for (const CreditsEntry& entry : kxCHOGCreditsMenu::ParseCredits(text))
    {
        if (entry.baseY <= last || entry.baseY >= kxCHOGCreditsMenu::kMaxLines || !entry.colour)
            std::abort();
        last = entry.baseY;
    }
    return 0;
}
