#include "core/files/TStringTable.h"

#include "core/files/PackedXml.h"
#include "core/files/TFile.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace TS50
{

namespace
{

const char kMissingText[] = "#####";

// "stringtest" is read at the first lookup of the process and then kept.
bool IsStringTestOn()
{
    static const bool on = GetSettingBool(TString("stringtest"));
    return on;
}

// The most digits read in a numeric character reference (leading zeros included).
constexpr ptrdiff_t kMaxReferenceDigits = 12;

// Decodes the predefined entities and numeric character references of a cell's value.
std::string DecodeEntities(const char* begin, const char* end)
{
    static const struct
    {
        const char* name;
        char value;
    } kEntities[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};

    std::string out;
    out.reserve(static_cast<size_t>(end - begin));
    for (const char* c = begin; c < end; ++c)
    {
        if (*c != '&')
        {
            out += *c;
            continue;
        }
        bool decoded = false;
        for (const auto& entity : kEntities)
        {
            const size_t length = std::strlen(entity.name);
            if (static_cast<size_t>(end - c - 1) >= length &&
                std::strncmp(c + 1, entity.name, length) == 0)
            {
                out += entity.value;
                c += length;
                decoded = true;
                break;
            }
        }
        if (!decoded && c + 2 < end && c[1] == '#')
        {
            const bool hex = c[2] == 'x' || c[2] == 'X';
            const char* digits = c + (hex ? 3 : 2);
            // The ';' is looked for only as far as a reference can reach, so that a cell full
            // of "&#" is not rescanned for each of them.
            const char* semicolon = static_cast<const char*>(std::memchr(
                digits, ';', std::min<ptrdiff_t>(end - digits, kMaxReferenceDigits + 1)));
            char* stop = nullptr;
            const unsigned long code =
                semicolon && semicolon > digits ? std::strtoul(digits, &stop, hex ? 16 : 10) : 0;
            if (semicolon && stop == semicolon && code > 0 && code <= 0x10ffff)
            {
                char bytes[4];
                out.append(bytes, static_cast<size_t>(EncodeUtf8(static_cast<int>(code), bytes)));
                c = semicolon;
                decoded = true;
            }
        }
        if (!decoded)
            out += '&';
    }
    return out;
}

// The first place of `needle` in [from, end), null when there is none.
const char* FindText(const char* from, const char* end, const char* needle)
{
    return static_cast<const char*>(memmem(from, end - from, needle, std::strlen(needle)));
}

// Finds the next "<Data" cell from `from` before `rowEnd` and gives its value's bounds. Every
// search stops at the row's end, so that a file of many rows is scanned once, not once per row.
bool FindCell(const char* from, const char* rowEnd, const char** valueBegin, const char** valueEnd)
{
    const char* data = FindText(from, rowEnd, "<Data");
    if (!data)
        return false;
    const auto* open = static_cast<const char*>(std::memchr(data, '>', rowEnd - data));
    if (!open)
        return false;
    *valueBegin = open + 1;
    const auto* close =
        static_cast<const char*>(std::memchr(*valueBegin, '<', rowEnd - *valueBegin));
    *valueEnd = close ? close : rowEnd;
    return true;
}

bool ReadWhole(TFile& file, std::string* bytes)
{
    const int size = file.GetSize();
    if (size <= 0)
        return false;
    bytes->resize(static_cast<size_t>(size));
    bytes->resize(static_cast<size_t>(file.Read(bytes->data(), size)));
    return true;
}

bool IsAllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

bool TStringTable::Load(TString fileName)
{
    mEntries.clear();
    return AddFile(fileName);
}

bool TStringTable::AddFile(TString fileName)
{
    TFile file;
    if (!file.Open(fileName, kFileRead))
        return false;
    std::string text;
    ReadWhole(file, &text);
    if (IsPackedXml(text.data(), text.size()))
    {
        // A damaged packed file still gives the rows that inflated.
        std::string unpacked;
        UnpackXml(text.data(), text.size(), fileName, &unpacked);
        text.swap(unpacked);
    }
    // The scan works on a terminated text; a NUL inside it ends the text.
    text.resize(std::strlen(text.c_str()));

    const char* const textEnd = text.c_str() + text.size();
    const char* row = FindText(text.c_str(), textEnd, "<Row");
    while (row)
    {
        const char* next = FindText(row + 4, textEnd, "<Row");
        const char* rowEnd = next ? next : textEnd;
        const char *labelBegin, *labelEnd;
        if (FindCell(row + 4, rowEnd, &labelBegin, &labelEnd))
        {
            const char *valueBegin, *valueEnd;
            std::string value;
            if (FindCell(labelEnd, rowEnd, &valueBegin, &valueEnd))
                value = DecodeEntities(valueBegin, valueEnd);
            const std::string label = DecodeEntities(labelBegin, labelEnd);
            mEntries[TString(label.c_str(), static_cast<int>(label.size()))] =
                TString(value.c_str(), static_cast<int>(value.size()));
        }
        row = next;
    }
    return true;
}

bool TStringTable::AppendArgument(const TString& argument, std::string* out) const
{
    const char* text = argument.CStr();
    const size_t length = static_cast<size_t>(argument.ByteLength());
    if (text[0] != '%')
    {
        out->append(text, length);
        return true;
    }
    if (length == 2 && text[1] == '%')
    {
        *out += '%';
        return true;
    }
    // "%label%": the stored text of the label.
    if (length < 3 || text[length - 1] != '%' || std::memchr(text + 1, '%', length - 2))
        return false;
    const auto found = mEntries.find(TString(text + 1, static_cast<int>(length - 2)));
    if (found == mEntries.end())
        return false;
    out->append(found->second.CStr(), static_cast<size_t>(found->second.ByteLength()));
    return true;
}

bool TStringTable::Expand(const TString& label, const TString& text, int argc, const TString* argv,
                          std::string* out) const
{
    const char* s = text.CStr();
    const size_t n = static_cast<size_t>(text.ByteLength());
    for (size_t i = 0; i < n; ++i)
    {
        if (s[i] != '%')
        {
            *out += s[i];
            continue;
        }
        const char* close = static_cast<const char*>(std::memchr(s + i + 1, '%', n - i - 1));
        if (!close)
        {
            // The rest of the text is kept as it stands.
            DebugLog(TString::Format("Non-matched percent (%%) escape found in string %s, '%s'",
                                     label.CStr(), text.CStr()));
            out->append(s + i, n - i);
            break;
        }
        const std::string content(s + i + 1, close);
        i = static_cast<size_t>(close - s);
        if (content.empty())
            *out += '%';
        else if (IsAllDigits(content))
        {
            const long number = content.size() > 9 ? 0 : std::strtol(content.c_str(), nullptr, 10);
            if (number < 1 || number > argc || !AppendArgument(argv[number - 1], out))
                return false;
        }
        else
        {
            const auto found = mEntries.find(TString(content.c_str(), int(content.size())));
            if (found == mEntries.end())
                return false;
            out->append(found->second.CStr(), static_cast<size_t>(found->second.ByteLength()));
        }
    }
    return true;
}

TString TStringTable::Lookup(TString label, int argc, const TString* argv)
{
    const auto found = mEntries.find(label);
    std::string result;
    if (found == mEntries.end() || !Expand(label, found->second, argc, argv, &result))
    {
        if (!mQuiet)
            DebugLog(TString::Format(" ##### : Missing string for label '%s'", label.CStr()));
        return TString(kMissingText);
    }
    if (IsStringTestOn())
    {
        // Every character but blanks becomes "x", so untranslated text shows on screen.
        std::string masked;
        for (const char c : result)
        {
            if ((c & 0xc0) == 0x80)
                continue; // the rest of a multi-byte character
            masked += c == ' ' ? ' ' : 'x';
        }
        result.swap(masked);
    }
    return TString(result.c_str(), static_cast<int>(result.size()));
}

TString TStringTable::GetString(TString label, TString a1, TString a2, TString a3, TString a4,
                                TString a5)
{
    const TString arguments[5] = {a1, a2, a3, a4, a5};
    return Lookup(label, 5, arguments);
}

void TStringTable::GetFlashStrings(TStringMap& out) const
{
    bool any = false;
    for (const auto& [label, text] : mEntries)
    {
        if (std::strncmp(label.CStr(), "FLASH_", 6) == 0)
        {
            out[label] = text;
            any = true;
        }
    }
    if (any)
        return;
    for (const auto& [label, text] : mEntries)
    {
        int first = 0, second = 0;
        if (std::sscanf(label.CStr(), "flash%2d_%2d", &first, &second) >= 1)
            out[label] = text;
    }
}

} // namespace TS50
