/*
 * Turns the code points after a '<' into a normalised tag string, classifies it by name prefix,
 * reads quoted attribute values out of it, and applies its effect to a TMarkupState. ScanMarkupTag
 * fills the TMarkupTagText, whose Kind and Attribute methods supply what Apply needs. The state
 * keeps its font and alignment stacks and its style, link and outline fields from one tag to the
 * next until Reset restores the base font and the text's own alignment.
 */
#include "core/render/text/TextMarkup.h"

#include <cstring>

namespace TS50
{

namespace
{

// Tested in this order, each as a prefix of the name: "br" must come before "b".
struct TTagName
{
    const char* name;
    TMarkupTag kind;
};
// Matching starts after the '<', so the closing names carry their '/'. Entries need an order only
// where one name is a prefix of a later one.
const TTagName kTagNames[] = {
    {"br", TMarkupTag::kBreak},
    {"/p", TMarkupTag::kEndParagraph},
    {"a", TMarkupTag::kLink},
    {"/a", TMarkupTag::kEndLink},
    {"b", TMarkupTag::kBold},
    {"/b", TMarkupTag::kEndBold},
    {"i", TMarkupTag::kItalic},
    {"/i", TMarkupTag::kEndItalic},
    {"u", TMarkupTag::kUnderline},
    {"/u", TMarkupTag::kEndUnderline},
    {"cursor", TMarkupTag::kCursor},
    {"center", TMarkupTag::kCenter},
    {"left", TMarkupTag::kLeft},
    {"right", TMarkupTag::kRight},
    {"/center", TMarkupTag::kEndCenter},
    {"/left", TMarkupTag::kEndLeft},
    {"/right", TMarkupTag::kEndRight},
    {"font", TMarkupTag::kFont},
    {"/font", TMarkupTag::kEndFont},
    {"outline", TMarkupTag::kOutline},
    {"/outline", TMarkupTag::kEndOutline},
    {"tab", TMarkupTag::kTab},
};

// Each argument is masked to its low byte, so callers can pass shifted words unmasked: 0x12345678
// >> 16 gives 0x1234, which is used as 0x34, or 52/255.
TColor ColorFromBytes(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return TColor(float(r & 0xFF) / 255.0f, float(g & 0xFF) / 255.0f, float(b & 0xFF) / 255.0f,
                  float(a & 0xFF) / 255.0f);
}

} // namespace

int ScanMarkupTag(const std::vector<int>& text, int index, TMarkupTagText& out)
{
    // The output is cleared first, so text from an earlier tag never leaks into this one.
    out.text.clear();
    int length = 0;
    bool quoted = false, value = false;
    const int end = int(text.size());
    for (int i = index; i < end; ++i)
    {
        // The limit counts stored code points; blanks dropped outside quotes do not count. On
        // reaching it, the returned index is the first code point not read, and the text has no
        // '>'.
        if (length >= TMarkupTagText::kMaxLength)
            return i;
        int c = text[size_t(i)];
        // A blank ends an attribute value. Inside quotes it is kept, so quoted values may contain
        // spaces.
        if (c == ' ')
        {
            value = false;
            if (!quoted)
                continue;
        }
        else if (c == '=')
            value = true;
        else if (c == '"' || c == '\'')
            quoted = !quoted;
        else if (!value && c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        char bytes[4];
        out.text.append(bytes, size_t(EncodeUtf8(c, bytes)));
        ++length;
        // A '>' ends the tag even inside quotes.
        if (c == '>')
            return i + 1;
    }
    // The out text is emptied so that a failed scan leaves no partial tag behind.
    out.text.clear();
    return -1;
}

TMarkupTag TMarkupTagText::Kind() const
{
    for (const TTagName& tag : kTagNames)
        if (text.compare(1, std::strlen(tag.name), tag.name) == 0)
            return tag.kind;
    return TMarkupTag::kNone;
}

bool TMarkupTagText::Attribute(const char* name, TString& value) const
{
    // The first occurrence of the name anywhere in the tag text is used, and the value runs from
    // the next quote after it to the quote after that.
    const size_t at = text.find(name);
    if (at == std::string::npos)
        return false;
    auto quote = [this](size_t from)
    {
        const size_t found = text.find('"', from);
        // A double quote is taken if one follows `from`; a single quote is used only when none
        // does.
        return found != std::string::npos ? found : text.find('\'', from);
    };
    const size_t open = quote(at);
    if (open == std::string::npos)
        return false;
    const size_t close = quote(open + 1);
    if (close == std::string::npos)
        return false;
    // For "<fontsize='20'>" and the name "size", the quotes enclose "20".
    value = TString(text.data() + open + 1, int(close - open - 1));
    return true;
}

bool TMarkupTagText::IntAttribute(const char* name, int& value) const
{
    TString number;
    if (!Attribute(name, number))
        return false;
    value = number.ToInt();
    return true;
}

TColor ParseMarkupColor(const TString& value, bool allowAlpha)
{
    // For "#FF8000", the parse starts after the '#' and gives 0xFF8000. A length of 7 selects RGB,
    // so the result is orange with alpha 255.
    const int start = value.CharAt(0) == '#' ? 1 : 0;
    const unsigned number = value.ToUnsigned(start, 16);
    if (allowAlpha && value.Length() == 8)
        return ColorFromBytes(number >> 24, number >> 16, number >> 8, number);
    return ColorFromBytes(number >> 16, number >> 8, number, 255);
}

void TMarkupState::Reset(const TString& face, int size, const TColor& color)
{
    // Slot 0 holds the base font and the alignment of -1, so popping can never drop below them.
    fontIndex = 0;
    fonts[0] = {face, size, color};
    bold = italic = underline = 0;
    alignIndex = 0;
    alignments[0] = -1;
    linkId = TString();
    linkColor = TColor();
    outlineSize = 0.0f;
    outlineColor = TColor();
    outlineTrack = 0;
}

void TMarkupState::PushFont()
{
    // The copy is taken before the index moves, because Font() resolves the slot from the current
    // index.
    const TMarkupFontState copy = Font();
    ++fontIndex;
    if (fontIndex < kStackSize)
        fonts[fontIndex] = copy;
}

void TMarkupState::PopFont()
{
    if (fontIndex > 0)
        --fontIndex;
}

void TMarkupState::PushAlignment(int32_t value)
{
    ++alignIndex;
    if (alignIndex < kStackSize)
        alignments[alignIndex] = value;
}

void TMarkupState::PopAlignment()
{
    if (alignIndex > 0)
        --alignIndex;
}

void TMarkupState::Apply(TMarkupTag kind, const TMarkupTagText& tag)
{
    TString value;
    switch (kind)
    {
    case TMarkupTag::kLink:
        if (tag.Attribute("id", value))
            linkId = value;
        // A link without a color attribute takes the current font colour.
        linkColor = tag.Attribute("color", value) ? ParseMarkupColor(value, false) : Font().color;
        break;
    case TMarkupTag::kEndLink:
        linkId = TString();
        linkColor = Font().color;
        break;
    case TMarkupTag::kBold:
    case TMarkupTag::kEndBold:
        // Bold is a flag, not a count, so the first "</b>" after a nested "<b><b>" turns it off.
        bold = kind == TMarkupTag::kBold;
        break;
    case TMarkupTag::kItalic:
    case TMarkupTag::kEndItalic:
        italic = kind == TMarkupTag::kItalic;
        break;
    case TMarkupTag::kUnderline:
    case TMarkupTag::kEndUnderline:
        underline = kind == TMarkupTag::kUnderline;
        break;
    case TMarkupTag::kCenter:
        PushAlignment(1);
        break;
    case TMarkupTag::kLeft:
        PushAlignment(0);
        break;
    case TMarkupTag::kRight:
        PushAlignment(2);
        break;
    case TMarkupTag::kEndCenter:
    case TMarkupTag::kEndLeft:
    case TMarkupTag::kEndRight:
        // Any closing alignment tag pops the innermost alignment, whatever its kind.
        PopAlignment();
        break;
    case TMarkupTag::kFont:
    {
        // The push comes first, so size, colour and face edit the copy and "</font>" brings back
        // the enclosing font.
        PushFont();
        TMarkupFontState& font = Font();
        int size = 0;
        if (tag.IntAttribute("size", size))
            font.size = size;
        if (tag.Attribute("color", value))
            font.color = ParseMarkupColor(value, true);
        if (tag.Attribute("face", value))
            font.face = value;
        break;
    }
    case TMarkupTag::kEndFont:
        PopFont();
        break;
    case TMarkupTag::kOutline:
    {
        if (tag.Attribute("color", value))
            outlineColor = ParseMarkupColor(value, false);
        // A missing track attribute resets it to 0. "wide" gives 1, "narrow" gives 0, and any
        // other value keeps the previous track.
        if (!tag.Attribute("track", value))
            outlineTrack = 0;
        else if (value == "wide" || value == "narrow")
            outlineTrack = value == "wide" ? 1 : 0;
        // IntAttribute writes only when the attribute is present, so a bare "<outline>" gets size
        // 2.
        int size = 2;
        tag.IntAttribute("size", size);
        outlineSize = float(size);
        break;
    }
    case TMarkupTag::kEndOutline:
        // Outlines do not nest: the closing tag clears the whole outline state.
        outlineSize = 0.0f;
        outlineColor = TColor();
        outlineTrack = 0;
        break;
    default:
        break;
    }
}

} // namespace TS50
