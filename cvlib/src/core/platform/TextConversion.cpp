/*
 * Converts between UTF-8 and UTF-16 by decoding to full code points and encoding again, and builds
 * absolute paths from text alone. Both conversions pass through the private decoder and encoder
 * below and replace each malformed sequence or unpaired surrogate with U+FFFD instead of failing.
 * The three path overloads all end in the char form, which joins a relative name to the current
 * folder and folds "." and ".." segments without touching the file system.
 */
#include "core/platform/TextConversion.h"

#include <climits>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace TS50
{

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence strictly (no overlong forms, no surrogates, nothing above
// U+10FFFF); a bad sequence consumes one byte and yields the replacement character.
char32_t DecodeUtf8(const unsigned char* bytes, size_t size, size_t* used)
{
    unsigned char lead = bytes[0];
    *used = 1;
    if (lead < 0x80)
        return lead;
    size_t length;
    char32_t value;
    char32_t minimum;
    // C0 and C1 are left out because they can only start overlong two-byte forms; F5 and above are
    // left out because they start values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, minimum = 0x10000;
    else
        return kReplacement;
    if (size < length)
        return kReplacement;
    for (size_t i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return kReplacement;
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    // The range check runs only after every byte is read: E0 80 80 decodes to 0 and is refused as
    // overlong, and ED A0 80 decodes to 0xD800 and is refused as a surrogate.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacement;
    *used = length;
    return value;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string Utf8ToWide(const TString& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.CStr());
    const size_t size = static_cast<size_t>(text.ByteLength());
    std::u16string result;
    // No UTF-8 sequence yields more UTF-16 units than it has bytes, so this much room holds the
    // whole result.
    result.reserve(size);
    for (size_t at = 0; at < size;)
    {
        size_t used = 0;
        char32_t c = DecodeUtf8(bytes + at, size - at, &used);
        at += used;
        // A code point above U+FFFF splits into a surrogate pair: U+1F600 becomes 0xD83D 0xDE00.
        if (c >= 0x10000)
        {
            c -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (c >> 10));
            result += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else
            result += static_cast<char16_t>(c);
    }
    return result;
}

TString WideToUtf8(const char16_t* text)
{
    if (!text)
        return TString();
    std::string result;
    for (size_t at = 0; text[at] != 0; ++at)
    {
        char32_t c = text[at];
        // text[at + 1] is at most the terminator, which lies outside the low-surrogate range, so a
        // high surrogate at the end becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            ++at;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = kReplacement;
        AppendUtf8(result, c);
    }
    return TString(result.c_str(), static_cast<int>(result.size()));
}

TString GetFullPath(const char16_t* name)
{
    return GetFullPath(WideToUtf8(name));
}

TString GetFullPath(const TString& name)
{
    return GetFullPath(name.CStr());
}

TString GetFullPath(const char* name)
{
    if (!name || !*name)
        return TString();
    std::string path;
    if (name[0] != '/')
    {
        char current[PATH_MAX + 1];
        if (!getcwd(current, sizeof(current)))
            return TString();
        path = current;
        path += '/';
    }
    path += name;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // A name that folds to nothing, such as ".." from the root, gives "/"; a trailing slash in the
    // joined path is kept, so with the current folder /work the name "a/../b/" yields "/work/b/".
    if (result.empty() || path.back() == '/')
        result += '/';
    if (result.size() >= PATH_MAX)
        return TString();
    return TString(result.c_str(), static_cast<int>(result.size()));
}

} // namespace TS50
