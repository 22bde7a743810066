// The cross-sell page as any bytes: it reads or is refused, and whatever it gives the window
// holds at most eight games, links that are plain web addresses and colours of six hexadecimal
// digits (both go into text markup or to the desktop's handler).

#include "FuzzInput.h"
#include "core/platform/WebAddress.h"
#include "core/services/TXSellPage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{

bool IsLinkOrEmpty(const TS50::TString& link)
{
    return link.IsEmpty() || TS50::IsWebAddress(link.CStr());
}

bool IsColor(const TS50::TString& color)
{
    const char* text = color.CStr();
    if (std::strlen(text) != 6)
        return false;
    for (const char* c = text; *c; ++c)
        if (!std::isxdigit(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile file("xsell/xsell.xml", data, size);
    TXSellPage page;
    const bool read = ReadXSellPage("xsell/xsell.xml", page);
    if (read != page.hasRoot || page.games.size() > size_t(TXSellPage::kMaxGames))
        std::abort();
    for (const TXSellGame& game : page.games)
        if (!IsLinkOrEmpty(game.link) || !IsColor(game.color))
            std::abort();
    if (page.hasSiteLink != page.siteLink.IsNotEmpty() || !IsLinkOrEmpty(page.siteLink))
        std::abort();
    return 0;
}
