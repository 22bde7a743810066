#include "core/platform/XmlNesting.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace TS50
{

namespace
{

// Where the library gives up: it reports an error and parses nothing further.
constexpr size_t kStop = std::string::npos;

// The bytes of a character that begins with this byte, as the library reads UTF-8: a byte that
// begins no sequence counts one.
size_t Utf8Length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool IsWhiteSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

// The library takes every byte past ASCII for a letter.
bool IsLetter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalpha(byte);
}

bool IsNameStart(char c)
{
    return IsLetter(c) || c == '_';
}

bool IsNameChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || std::isalnum(byte) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool IsDigit(char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

enum class TNode
{
    kDeclaration,
    kComment,
    kCharacterData,
    kUnknown,
    kElement,
};

// The text read as the library reads it: as UTF-8 or byte by byte, as the caller says, or
// (when the caller leaves the encoding open) byte by byte up to the first declaration at the
// top of the document and then as that declaration's encoding says. Positions are indices into
// the text; a position at or past its end reads as NUL.
class TNestingScan
{
public:
    TNestingScan(const std::string& text, TiXmlEncoding encoding, size_t limit);

    // The deepest nesting met, up to the first past the limit.
    size_t Run();

private:
    char At(size_t p) const { return p < mText.size() ? mText[p] : '\0'; }
    bool StartsWith(size_t p, const char* tag, bool ignoreCase = false) const;
    size_t SkipWhiteSpace(size_t p) const;
    size_t NextChar(size_t p, std::string* value) const;
    size_t EntityEnd(size_t p, std::string* value) const;
    size_t ReadText(size_t p, const char* end, std::string* value = nullptr) const;
    size_t Attribute(size_t p, std::string* value = nullptr) const;
    size_t Declaration(size_t p, std::string* encoding) const;
    TNode Identify(size_t p) const;
    size_t Other(TNode node, size_t p, std::string* encoding) const;
    size_t StartTag(size_t p, bool* content) const;
    size_t Element(size_t p);

    const std::string& mText;
    bool mUtf8;
    bool mUndecided;
    size_t mLimit;
    size_t mDeepest = 0;
};

TNestingScan::TNestingScan(const std::string& text, TiXmlEncoding encoding, size_t limit)
    : mText(text), mUtf8(encoding == TIXML_ENCODING_UTF8),
      mUndecided(encoding == TIXML_ENCODING_UNKNOWN), mLimit(limit)
{
    // A byte-order mark makes an open encoding UTF-8 before anything is read.
    if (mUndecided && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        mUtf8 = true;
        mUndecided = false;
    }
}

// What a declaration's encoding value means to the library: UTF-8 when it is empty (up to a
// NUL) or begins with "UTF-8" or "UTF8" in any case.
bool DeclaresUtf8(const std::string& value)
{
    const std::string text = value.substr(0, value.find('\0'));
    const auto begins = [&text](const char* tag)
    {
        for (size_t i = 0; tag[i]; ++i)
            if (i >= text.size() || static_cast<unsigned char>(text[i]) >= 128 ||
                std::tolower(static_cast<unsigned char>(text[i])) != tag[i])
                return false;
        return true;
    };
    return text.empty() || begins("utf-8") || begins("utf8");
}

bool TNestingScan::StartsWith(size_t p, const char* tag, bool ignoreCase) const
{
    for (; *tag; ++p, ++tag)
    {
        const char c = At(p);
        // The library lowers ASCII only: no other byte matches a letter of a tag.
        const bool same = ignoreCase && static_cast<unsigned char>(c) < 128
                              ? std::tolower(static_cast<unsigned char>(c)) == *tag
                              : c == *tag;
        if (!same)
            return false;
    }
    return true;
}

size_t TNestingScan::SkipWhiteSpace(size_t p) const
{
    if (p == kStop || At(p) == '\0')
        return kStop;
    for (;;)
    {
        const auto a = static_cast<unsigned char>(At(p));
        const auto b = static_cast<unsigned char>(At(p + 1));
        const auto c = static_cast<unsigned char>(At(p + 2));
        // Read as UTF-8, the byte-order mark and two non-characters count as white space.
        if (mUtf8 && a == 0xEF && ((b == 0xBB && c == 0xBF) || (b == 0xBF && c >= 0xBE)))
            p += 3;
        else if (IsWhiteSpace(At(p)))
            ++p;
        else
            return p;
    }
}

// The library steps over a multi-byte character by its lead byte alone, whatever follows it.
// value, when given, receives the character as the library stores it.
size_t TNestingScan::NextChar(size_t p, std::string* value) const
{
    const size_t length = mUtf8 ? Utf8Length(static_cast<unsigned char>(At(p))) : 1;
    if (length == 1 && At(p) == '&')
        return EntityEnd(p, value);
    if (value)
        for (size_t i = 0; i < length; ++i)
            *value += At(p + i);
    return p + length;
}

// A character reference runs to the next ';' when only digits lie between it and the last '#'
// (or 'x') before it, so it may cover markup; one without a ';' stops the parse. The library
// keeps the low byte of a reference's number when it does not read UTF-8, the character of a
// named entity, and nothing of an '&' that begins neither.
size_t TNestingScan::EntityEnd(size_t p, std::string* value) const
{
    if (At(p + 1) == '#' && At(p + 2) != '\0')
    {
        const bool hex = At(p + 2) == 'x';
        if (hex && At(p + 3) == '\0')
            return kStop;
        size_t end = hex ? p + 3 : p + 2;
        while (At(end) != '\0' && At(end) != ';')
            ++end;
        if (At(end) == '\0')
            return kStop;
        unsigned number = 0;
        unsigned weight = 1;
        for (size_t q = end - 1; At(q) != (hex ? 'x' : '#'); --q, weight *= hex ? 16 : 10)
        {
            const char c = At(q);
            if (!IsDigit(c, hex))
                return kStop;
            number += weight * static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        if (value)
            *value += static_cast<char>(number);
        return end + 1;
    }
    static const struct
    {
        const char* name;
        char c;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& entity : kNamed)
        if (StartsWith(p, entity.name))
        {
            if (value)
                *value += entity.c;
            return p + std::strlen(entity.name);
        }
    return p + 1;
}

// Characters up to the end mark, and the mark. The text must go on after the mark: a NUL
// before it or right after it stops the parse.
size_t TNestingScan::ReadText(size_t p, const char* end, std::string* value) const
{
    while (At(p) != '\0' && !StartsWith(p, end))
    {
        p = NextChar(p, value);
        if (p == kStop)
            return kStop;
    }
    if (At(p) == '\0')
        return kStop;
    p += std::strlen(end);
    return At(p) == '\0' ? kStop : p;
}

// name = value; the value, when asked for, as the library stores it.
size_t TNestingScan::Attribute(size_t p, std::string* value) const
{
    p = SkipWhiteSpace(p);
    if (p == kStop || !IsNameStart(At(p)))
        return kStop;
    while (IsNameChar(At(p)))
        ++p;
    if (At(p) == '\0')
        return kStop;
    p = SkipWhiteSpace(p);
    if (p == kStop || At(p) != '=')
        return kStop;
    p = SkipWhiteSpace(p + 1);
    if (p == kStop)
        return kStop;
    if (At(p) == '\'')
        return ReadText(p + 1, "'", value);
    if (At(p) == '"')
        return ReadText(p + 1, "\"", value);
    for (; At(p) != '\0' && !IsWhiteSpace(At(p)) && At(p) != '/' && At(p) != '>'; ++p)
    {
        if (At(p) == '\'' || At(p) == '"')
            return kStop;
        if (value)
            *value += At(p);
    }
    return p;
}

// "<?xml": only its version, encoding and standalone values are read as values. encoding
// receives the last encoding value.
size_t TNestingScan::Declaration(size_t p, std::string* encoding) const
{
    p += 5;
    while (At(p) != '\0')
    {
        if (At(p) == '>')
            return p + 1;
        p = SkipWhiteSpace(p);
        if (At(p) == '\0')
            return kStop;
        if (StartsWith(p, "version", true) || StartsWith(p, "standalone", true))
            p = Attribute(p);
        else if (StartsWith(p, "encoding", true))
        {
            encoding->clear();
            p = Attribute(p, encoding);
        }
        else
            while (At(p) != '\0' && At(p) != '>' && !IsWhiteSpace(At(p)))
                ++p;
        if (p == kStop)
            return kStop;
    }
    return kStop;
}

TNode TNestingScan::Identify(size_t p) const
{
    if (StartsWith(p, "<?xml", true))
        return TNode::kDeclaration;
    if (StartsWith(p, "<!--"))
        return TNode::kComment;
    if (StartsWith(p, "<![CDATA["))
        return TNode::kCharacterData;
    if (StartsWith(p, "<!") || !IsNameStart(At(p + 1)))
        return TNode::kUnknown;
    return TNode::kElement;
}

// Every node but an element: none holds another.
size_t TNestingScan::Other(TNode node, size_t p, std::string* encoding) const
{
    switch (node)
    {
    case TNode::kDeclaration:
        return Declaration(p, encoding);
    case TNode::kComment:
        for (p += 4; At(p) != '\0' && !StartsWith(p, "-->"); ++p)
        {
        }
        return At(p) == '\0' ? p : p + 3;
    case TNode::kCharacterData:
        for (p += 9; At(p) != '\0' && !StartsWith(p, "]]>"); ++p)
        {
        }
        return ReadText(p, "]]>");
    default:
        for (++p; At(p) != '\0' && At(p) != '>'; ++p)
        {
        }
        return At(p) == '>' ? p + 1 : p;
    }
}

// The tag's name and attributes, and whether content follows (not "/>").
size_t TNestingScan::StartTag(size_t p, bool* content) const
{
    p = SkipWhiteSpace(p + 1);
    if (p == kStop || !IsNameStart(At(p)))
        return kStop;
    while (IsNameChar(At(p)))
        ++p;
    for (;;)
    {
        p = SkipWhiteSpace(p);
        if (p == kStop || At(p) == '\0')
            return kStop;
        if (At(p) == '/')
        {
            *content = false;
            return At(p + 1) == '>' ? p + 2 : kStop;
        }
        if (At(p) == '>')
        {
            *content = true;
            return p + 1;
        }
        p = Attribute(p);
        if (p == kStop)
            return kStop;
    }
}

// An element at the top of the document, with every element inside it; where the library
// calls itself for a child's content, this counts one deeper.
size_t TNestingScan::Element(size_t p)
{
    size_t open = 0;
    for (;;)
    {
        mDeepest = std::max(mDeepest, open + 1);
        if (mDeepest > mLimit)
            return kStop;
        bool content = false;
        p = StartTag(p, &content);
        if (p == kStop)
            return kStop;
        if (content)
            ++open;
        else if (open == 0)
            return p;
        // The content of the innermost open element up to its next child element. An end tag
        // is taken to close it whatever its name: where the name differs the library stops.
        for (;;)
        {
            p = SkipWhiteSpace(p);
            if (p == kStop || At(p) == '\0')
                return kStop;
            if (At(p) != '<')
            {
                p = ReadText(p, "<");
                if (p == kStop)
                    return kStop;
                --p;
            }
            else if (StartsWith(p, "</"))
            {
                for (p += 2; At(p) != '\0' && At(p) != '>'; ++p)
                {
                }
                if (At(p) == '\0')
                    return kStop;
                ++p;
                if (--open == 0)
                    return p;
            }
            else if (const TNode node = Identify(p); node != TNode::kElement)
            {
                std::string encoding;
                p = Other(node, p, &encoding);
            }
            else
                break;
        }
    }
}

size_t TNestingScan::Run()
{
    size_t p = SkipWhiteSpace(0);
    while (p != kStop && At(p) == '<' && mDeepest <= mLimit)
    {
        const TNode node = Identify(p);
        std::string encoding;
        p = node == TNode::kElement ? Element(p) : Other(node, p, &encoding);
        // The first declaration at the top tells how the bytes after it are read.
        if (node == TNode::kDeclaration && mUndecided && p != kStop)
        {
            mUndecided = false;
            mUtf8 = DeclaresUtf8(encoding);
        }
        p = SkipWhiteSpace(p);
    }
    return mDeepest;
}

} // namespace

size_t XmlNestingDepth(const std::string& text, TiXmlEncoding encoding, size_t limit)
{
    return TNestingScan(text, encoding, limit).Run();
}

} // namespace TS50
