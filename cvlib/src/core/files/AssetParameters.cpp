/*
 * Treats the part of an asset name after its first "?" as a set of tokens. Parsing fills a
 * std::set and building joins the set back into text. Adding or removing parses both the name and
 * the given list, edits the set, and appends the result to the stripped name.
 */
#include "core/files/AssetParameters.h"

namespace TS50
{

TString StripAssetParameters(TString name)
{
    int mark = name.FindChar('?', 0);
    return mark < 0 ? name : name.Substring(0, mark);
}

void ParseAssetParameters(TString name, std::set<TString>& out)
{
    int mark = name.FindChar('?', 0);
    // A trailing "?" on its own gives no tokens, so "a.png?" parses to nothing rather than to one
    // empty token.
    if (mark < 0 || mark == name.Length() - 1)
        return;
    int start = mark + 1;
    for (;;)
    {
        int end = name.FindFirstOf(",?", start);
        if (end < 0)
        {
            out.insert(name.Substring(start));
            return;
        }
        out.insert(name.Substring(start, end - start));
        start = end + 1;
    }
}

TString BuildAssetParameters(const std::set<TString>& tokens)
{
    TString text;
    for (const TString& token : tokens)
    {
        text += TString(text.IsEmpty() ? "?" : ",");
        text += token;
    }
    return text;
}

TString AddAssetParameters(TString name, TString params)
{
    std::set<TString> tokens;
    ParseAssetParameters(name, tokens);
    // Prefixing "?" lets the same parser read params; e.g. name "a?x" with params "y,x" gives the
    // set {x, y} and the result "a?x,y".
    ParseAssetParameters(TString("?") + params, tokens);
    return StripAssetParameters(name) + BuildAssetParameters(tokens);
}

TString RemoveAssetParameters(TString name, TString params)
{
    std::set<TString> tokens, remove;
    ParseAssetParameters(name, tokens);
    ParseAssetParameters(TString("?") + params, remove);
    for (const TString& token : remove)
        tokens.erase(token);
    return StripAssetParameters(name) + BuildAssetParameters(tokens);
}

} // namespace TS50
