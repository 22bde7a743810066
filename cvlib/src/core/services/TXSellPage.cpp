/*
 * Reads a cross-sell page from XML: up to kMaxGames game entries with text, colour and link, an
 * optional site link and an optional centre text. Links that are not web addresses are dropped
 * with a log line. Colours that are not six hex digits fall back to the default. The file variant
 * only loads the document and hands it to the reader.
 */
#include "core/services/TXSellPage.h"

#include "core/files/TXmlDocument.h"
#include "core/platform/Log.h"
#include "core/platform/WebAddress.h"

#include <cctype>
#include <cstring>

namespace TS50
{

namespace
{

TString AttributeText(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? TString(value) : TString();
}

// The element's "link" when it may be opened; empty (and a log line naming what) otherwise.
TString WebLink(const TiXmlElement* element, const TString& fileName, const char* what)
{
    const char* link = element->Attribute("link");
    // A missing or empty link is dropped silently; only a link that is not a web address is
    // logged.
    if (!link || !*link)
        return TString();
    if (IsWebAddress(link))
        return TString(link);
    DebugLog(TString::Format("Cross-sell page %s: the link of %s is not a web address and is "
                             "dropped",
                             fileName.CStr(), what));
    return TString();
}

} // namespace

TString XSellColor(const char* attribute)
{
    // Exactly six hex digits are kept as given, so "ff8800" passes, while "#ff8800" (seven
    // characters) or "ff88zz" give the default.
    if (!attribute || std::strlen(attribute) != 6)
        return TXSellPage::kDefaultColor;
    for (const char* c = attribute; *c; ++c)
        if (!std::isxdigit(static_cast<unsigned char>(*c)))
            return TXSellPage::kDefaultColor;
    return attribute;
}

bool ReadXSellPage(const TiXmlDocument& document, const TString& fileName, TXSellPage& page)
{
    // The page is reset first, so a failed read leaves the default page with hasRoot false.
    page = TXSellPage();
    const TiXmlElement* root = document.FirstChildElement("xsell");
    if (!root)
    {
        DebugLog(
            TString::Format("Cross-sell page %s has no root element \"xsell\"", fileName.CStr()));
        return false;
    }
    page.hasRoot = true;
    int skipped = 0;
    for (const TiXmlElement* info = root->FirstChildElement("gameinfo"); info;
         info = info->NextSiblingElement("gameinfo"))
    {
        if (int(page.games.size()) == TXSellPage::kMaxGames)
        {
            // Extra entries are still walked so that the log can give their count.
            ++skipped;
            continue;
        }
        TXSellGame game;
        game.description = AttributeText(info, "description");
        game.linkText = AttributeText(info, "linktext");
        game.color = XSellColor(info->Attribute("color"));
        // The number is 1-based, so the third entry logs as "game 3".
        const TString what = TString::Format("game %d", int(page.games.size()) + 1);
        game.link = WebLink(info, fileName, what.CStr());
        // A game whose link was dropped is still kept, with an empty link.
        page.games.push_back(std::move(game));
    }
    if (skipped > 0)
        DebugLog(TString::Format("Cross-sell page %s: %d games past the first %d are skipped",
                                 fileName.CStr(), skipped, TXSellPage::kMaxGames));
    if (const TiXmlElement* site = root->FirstChildElement("sitelink"))
    {
        page.siteLink = WebLink(site, fileName, "the site");
        // A site button that opens nothing is hidden like a missing one.
        page.hasSiteLink = page.siteLink.IsNotEmpty();
    }
    if (const TiXmlElement* centre = root->FirstChildElement("centertext"))
    {
        // This is set whenever the element exists, even when both text attributes are missing.
        page.hasCenterText = true;
        page.centerText1 = AttributeText(centre, "text1");
        page.centerText2 = AttributeText(centre, "text2");
    }
    return true;
}

bool ReadXSellPage(const TString& fileName, TXSellPage& page)
{
    page = TXSellPage();
    TXmlDocument document;
    if (!document.LoadFile(fileName.CStr()))
    {
        DebugLog(TString::Format("Cross-sell page %s cannot be read: %s", fileName.CStr(),
                                 document.ErrorDesc()));
        return false;
    }
    return ReadXSellPage(document, fileName, page);
}

} // namespace TS50
