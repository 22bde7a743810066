// Texture-page coordinate files: the image line and one piece a line, each read into a name
// and four numbers.

#include "game/framework/kxCTextureManager.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kxCTextureManager::Page page;
    if (!kxCTextureManager::ParsePage(text, page))
        return 0;
    // Every piece has a name, and the name stops before its line ends.
    for (const kxCTextureManager::PageRecord& record : page.records)
        if (record.name.empty() || record.name.find('\n') != std::string::npos)
            std::abort();
    if (page.image.empty() || page.image.find('\n') != std::string::npos)
        std::abort();
    return 0;
}
