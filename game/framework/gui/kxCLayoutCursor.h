#pragma once

// A read position in the text of a layout file, and the tokens it reads.
//
// The format: bytes 1..32 and 0x80..0xFF separate words (so a UTF-8 byte-order mark is skipped
// like any blank); a "#" right after a blank starts a comment to the end of its line. A token
// is a key, optionally followed by a value: the value is there when the next byte after the key
// is "=" (consumed), a double quote or a digit, so "xPos 10" carries 10 while "xPos -10" is two
// bare words. A quoted value keeps everything up to the next quote; any other value runs to
// the next blank. An empty value is stored as kExplicitEmpty so that it differs from a bare
// word, whose value is the empty text.

#include "core/platform/TString.h"

#include <cstddef>

namespace TS50
{

struct LayoutToken
{
    TString key;
    TString value;

    bool IsBareWord() const { return value.IsEmpty(); }
};

class kxCLayoutCursor
{
public:
    // The marker value of a key written with an explicitly empty value ("" or "=" at the end).
    static constexpr char kExplicitEmpty[] = "\x07";

    // The text ends at size or at its first zero byte, whichever comes first.
    kxCLayoutCursor(const char* text, size_t size);

    bool AtEnd() const { return mPos >= mSize; }
    // Skips blanks and comments, across line ends.
    void SkipBlanks();
    // The word at the cursor, up to the next blank or "=".
    TString ReadKey();
    // Skips blanks, then reads a quoted or a plain value and consumes the byte that ended it.
    TString ReadValue();
    // The next token; false when only blanks were left. A token with an empty key (an "=" where
    // a key should start) is returned as such: the caller drops it.
    bool ReadToken(LayoutToken& token);

private:
    static bool IsBlank(unsigned char byte) { return (byte >= 1 && byte <= 32) || byte >= 0x80; }
    unsigned char At(size_t pos) const { return static_cast<unsigned char>(mText[pos]); }

    const char* mText;
    size_t mSize;
    size_t mPos = 0;
};

} // namespace TS50
