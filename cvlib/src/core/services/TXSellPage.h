#pragma once

// The cross-sell page description (by default "xsell/xsell.xml", plain or packed): a root
// element "xsell" with, in order, up to eight "gameinfo" elements (attributes "description",
// "linktext", "color", "link"), an optional "sitelink" (attribute "link") and an optional
// "centertext" (attributes "text1", "text2"). The page is content anyone may edit and its
// links end up with the desktop's handler, so a link that is not a plain web address is
// dropped (with a log line) and a colour that is not six hexadecimal digits becomes the
// default, since both are put into text markup or opened as they are.

#include "core/platform/TString.h"

#include <vector>

class TiXmlDocument;

namespace TS50
{

struct TXSellGame
{
    TString description;
    TString linkText;
    // Six hexadecimal digits.
    TString color;
    // A web address, or empty when the page gave none that may be opened.
    TString link;
};

struct TXSellPage
{
    // The page has room for eight games; further entries are skipped with a log line.
    static constexpr int kMaxGames = 8;
    static constexpr const char* kDefaultColor = "003cff";

    bool hasRoot = false;
    std::vector<TXSellGame> games;
    // A "sitelink" element with a web address.
    bool hasSiteLink = false;
    TString siteLink;
    bool hasCenterText = false;
    TString centerText1;
    TString centerText2;
};

// Reads the page file through the engine's file layer. False (with a log line) when the file
// cannot be read or parsed or has no root "xsell"; the page then holds no games.
bool ReadXSellPage(const TString& fileName, TXSellPage& page);
// The same over a parsed document; the name is for log lines.
bool ReadXSellPage(const TiXmlDocument& document, const TString& fileName, TXSellPage& page);

// The attribute when it is six hexadecimal digits, else the default colour.
TString XSellColor(const char* attribute);

} // namespace TS50
