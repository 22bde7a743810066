// The adverts page's list of addresses: never more lines than the limit, and no line handed to
// a button unless it is a web address.

#include "core/platform/WebAddress.h"
#include "game/play/kxCHOGAdvertMenu.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = kxCHOGAdvertMenu::SplitAdverts(text);
    if (lines.size() > size_t(kxCHOGAdvertMenu::kMaxLinks) || lines.size() > size)
        std::abort();
    for (const std::string& line : lines)
        if (IsWebAddress(line) &&
            (line.find_first_of(" \r\n\t", 0) != std::string::npos || line.size() < 8))
            std::abort();
    return 0;
}
