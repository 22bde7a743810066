#pragma once

// Turns layout files into the token list the window manager builds windows from: "include"
// reads another layout file in place, "styleDefine" files a block of attributes under a name
// for later "styleUse", every other token is kept in file order. The style table lives for one
// load.

#include "game/framework/gui/kxCLayoutCursor.h"
#include "game/framework/kxCAttributeSet.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TS50
{

using LayoutStyleTable = std::map<TString, std::unique_ptr<kxCAttributeSet>>;

class kxCLayoutTokeniser
{
public:
    // Includes nest at most this deep; a deeper one is logged and skipped, as is one that
    // includes a file already being read (a cycle).
    static constexpr int kMaxIncludeDepth = 8;

    // The file's bytes up to its end or its first zero byte; false, with a log line, when it
    // cannot be opened or is too large to be a layout.
    static bool ReadLayoutFile(TString path, std::string& text);

    // Tokenises the file at path (false, with a log line, when it cannot be read).
    bool TokeniseFile(TString path, std::vector<LayoutToken>& tokens, LayoutStyleTable& styles);
    // Tokenises text given in memory; include names in it are read through the file layer.
    void TokeniseLayout(std::vector<LayoutToken>& tokens, LayoutStyleTable& styles,
                        const char* text, size_t size);

    // The tokens up to the next "}" form the style's attributes ("{" and empty keys skipped,
    // values stored as read, so an explicitly empty one stays the 0x07 marker). A name defined
    // before keeps its first block.
    static void ReadStyleBlock(TString name, LayoutStyleTable& styles, kxCLayoutCursor& cursor);
    static void FreeStyles(LayoutStyleTable& styles) { styles.clear(); }

private:
    void Include(TString path, std::vector<LayoutToken>& tokens, LayoutStyleTable& styles);

    // The files being read, outermost first.
    std::vector<TString> mIncludeChain;
};

} // namespace TS50
