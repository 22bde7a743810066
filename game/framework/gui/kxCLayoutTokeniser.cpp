/*
 * Reads layout files through the platform file layer and turns their text into one flat token
 * list, splicing included files in place and filing style blocks into a shared table. TokeniseFile
 * reads a file, keeps its path on mIncludeChain only while TokeniseLayout runs over its text, then
 * pops it. Include checks that chain for cycles and depth before it recurses into TokeniseFile.
 * The token vector and style table are passed down unchanged, so an included file appends to the
 * same list and its styles are visible to the rest of the load.
 */
#include "game/framework/gui/kxCLayoutTokeniser.h"

#include "game/framework/kxIFile.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/files/TFile.h"
#include "core/platform/Log.h"

namespace TS50
{

bool kxCLayoutTokeniser::ReadLayoutFile(TString path, std::string& text)
{
    text.clear();
    std::shared_ptr<kxIFile> file = kxCPlatformCV::CreateFile();
    if (!file->Open(path, "rb"))
    {
        DebugLog(TString::Format("Cannot open layout file: %s", path.CStr()));
        return false;
    }
    // A negative size, meaning the query failed, and a size over kMaxWholeFileBytes both reject
    // the file before any buffer is sized.
    const int size = file->GetSize();
    if (size < 0 || size > kMaxWholeFileBytes)
    {
        DebugLog(TString::Format("Layout file too large: %s", path.CStr()));
        return false;
    }
    text.resize(static_cast<size_t>(size));
    const int got = size > 0 ? file->Read(text.data(), size) : 0;
    // A short or failed read shrinks the buffer to the bytes actually read; a negative result
    // leaves it empty.
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    // Cutting at the first zero byte matches the cursor, which also stops there.
    const size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return true;
}

bool kxCLayoutTokeniser::TokeniseFile(TString path, std::vector<LayoutToken>& tokens,
                                      LayoutStyleTable& styles)
{
    std::string text;
    if (!ReadLayoutFile(path, text))
        return false;
    // A path stays on the chain only while its own text is tokenised, so a file may be included
    // again after it has been left, just not from inside itself.
    mIncludeChain.push_back(path);
    TokeniseLayout(tokens, styles, text.data(), text.size());
    mIncludeChain.pop_back();
    return true;
}

void kxCLayoutTokeniser::TokeniseLayout(std::vector<LayoutToken>& tokens, LayoutStyleTable& styles,
                                        const char* text, size_t size)
{
    kxCLayoutCursor cursor(text, size);
    LayoutToken token;
    while (cursor.ReadToken(token))
    {
        if (token.key.IsEmpty())
            continue;
        // Include and styleDefine tokens never reach the list; styleDefine reads its block from
        // this same cursor, so tokenising resumes after the block's closing "}".
        if (token.key == "include")
            Include(token.value, tokens, styles);
        else if (token.key == "styleDefine")
            ReadStyleBlock(token.value, styles, cursor);
        else
            tokens.push_back(token);
    }
}

void kxCLayoutTokeniser::Include(TString path, std::vector<LayoutToken>& tokens,
                                 LayoutStyleTable& styles)
{
    for (const TString& open : mIncludeChain)
        if (open == path)
        {
            DebugLog(TString::Format("Layout include cycle: %s", path.CStr()));
            return;
        }
    // With kMaxIncludeDepth 8, a chain of 8 open files still admits one more, so at most 9 files
    // are open at once.
    if (static_cast<int>(mIncludeChain.size()) > kMaxIncludeDepth)
    {
        DebugLog(TString::Format("Layout includes nested too deep: %s", path.CStr()));
        return;
    }
    TokeniseFile(path, tokens, styles);
}

void kxCLayoutTokeniser::ReadStyleBlock(TString name, LayoutStyleTable& styles,
                                        kxCLayoutCursor& cursor)
{
    auto style = std::make_unique<kxCAttributeSet>();
    LayoutToken token;
    // The loop also ends when the text runs out, so an unclosed block takes every remaining token
    // of the file as attributes.
    while (cursor.ReadToken(token) && !(token.key == "}"))
    {
        if (token.key.IsEmpty() || token.key == "{")
            continue;
        style->Set(token.key, token.value);
    }
    styles.emplace(name, std::move(style)); // an existing definition stays
}

} // namespace TS50
