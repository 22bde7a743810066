/*
 * Thin wrappers over TString and string streams that treat null text as empty.
 */
#include "game/framework/TextHelpers.h"

#include <sstream>

namespace TS50
{

uint32_t HashString(std::string_view name)
{
    uint32_t h = 5381;
    for (const char c : name)
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h;
}

double ParseDouble(const char* text)
{
    return text ? TString(text).ToFloat() : 0.0;
}

TString MakeString(const char* text)
{
    return TString(text ? text : "");
}

TString ReadToken(const TString& delimiter, TString& stream)
{
    // An empty delimiter counts as not found, so the whole stream is taken.
    const int at = delimiter.IsEmpty() ? -1 : stream.Find(delimiter, 0);
    if (at < 0)
    {
        TString token = stream;
        stream = TString();
        return token;
    }
    TString token = stream.Substring(0, at);
    // For the stream "a,b" with the delimiter ",", the token is "a" and "b" remains.
    stream.Erase(0, at + delimiter.Length());
    return token;
}

int FindSubstring(const TString& text, const TString& part)
{
    return text.Find(part, 0);
}

int FindSubstring(const TString& text, const char* part)
{
    return FindSubstring(text, TString(part ? part : ""));
}

void ReplaceAll(TString& text, const TString& from, const TString& to)
{
    text.Replace(from, to, kSearchAll);
}

std::string IntToStdString(int value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string UIntToStdString(unsigned value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

int StdStringToInt(const char* text)
{
    std::istringstream in(text ? text : "");
    int value = 0;
    // A failed read gives 0: "abc" gives 0, while " 42x" gives 42.
    if (!(in >> value))
        return 0;
    return value;
}

} // namespace TS50
