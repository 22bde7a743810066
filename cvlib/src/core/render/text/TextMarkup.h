#pragma once

// The inline markup of rich text: the tag scanner, tag names and attributes, and the state the
// tags change while a text is laid out (font, style, alignment, link and outline stacks).
//
// A tag is "<" up to the next ">": blanks outside quotes are dropped, names are lower-cased
// and values keep their case. Names match as prefixes in a fixed order, so "<bold>" acts as
// "<b>" while "<br>" is still a line break. Unknown tags are swallowed; a "<" without a ">"
// after it is text.

#include "core/platform/TColor.h"
#include "core/platform/TString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TS50
{

enum class TMarkupTag
{
    kNone, // consumed without effect
    kBreak,
    kEndParagraph,
    kLink,
    kEndLink,
    kBold,
    kEndBold,
    kItalic,
    kEndItalic,
    kUnderline,
    kEndUnderline,
    kCursor,
    kCenter,
    kLeft,
    kRight,
    kEndCenter,
    kEndLeft,
    kEndRight,
    kFont,
    kEndFont,
    kOutline,
    kEndOutline,
    kTab,
};

// One scanned tag: its normalised text ("<font size='20'>" -> "<fontsize='20'>").
struct TMarkupTagText
{
    static constexpr int kMaxLength = 128;

    std::string text;

    TMarkupTag Kind() const;
    // The value between the quotes after the attribute's name; false when it is absent.
    bool Attribute(const char* name, TString& value) const;
    bool IntAttribute(const char* name, int& value) const;
};

// Scans a tag that starts at `index` (a "<") in the code points of a text: the index after its
// ">", or -1 when the text ends first (the "<" is then text). A tag text that reaches its
// length limit ends the tag where the scan stopped.
int ScanMarkupTag(const std::vector<int>& text, int index, TMarkupTagText& out);

// Colours of the "font" tag: eight digits without "#" are RRGGBBAA; anything else is the low
// 24 bits as RGB with full alpha. Links and outlines always take the second form.
TColor ParseMarkupColor(const TString& value, bool allowAlpha);

struct TMarkupFontState
{
    TString face;
    int32_t size = 0;
    TColor color;
};

// The tags' state during one layout. Both stacks keep counting their depth beyond their 32
// entries, so every closing tag undoes its own opening tag, but entries past the last are not
// stored: while that deep, reads and writes go to the last entry.
struct TMarkupState
{
    static constexpr int kStackSize = 32;

    TMarkupFontState fonts[kStackSize];
    int32_t fontIndex = 0;
    uint8_t bold = 0, italic = 0, underline = 0;
    int32_t alignments[kStackSize] = {};
    int32_t alignIndex = 0;
    TString linkId;
    TColor linkColor;
    float outlineSize = 0.0f;
    TColor outlineColor;
    int32_t outlineTrack = 0;

    void Reset(const TString& face, int size, const TColor& color);
    TMarkupFontState& Font() { return fonts[Slot(fontIndex)]; }
    const TMarkupFontState& Font() const { return fonts[Slot(fontIndex)]; }
    void PushFont();
    void PopFont();
    // -1 stands for the text's own alignment flags; 0 left, 1 centre, 2 right.
    int32_t Alignment() const { return alignments[Slot(alignIndex)]; }
    void PushAlignment(int32_t value);
    void PopAlignment();

    // Applies a tag's effect on the state (line breaks and tabs are the layout's part).
    void Apply(TMarkupTag kind, const TMarkupTagText& tag);

private:
    static int Slot(int index) { return index < kStackSize ? index : kStackSize - 1; }
};

} // namespace TS50
