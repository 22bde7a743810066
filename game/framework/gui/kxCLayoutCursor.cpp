#include "game/framework/gui/kxCLayoutCursor.h"

#include <cstring>

namespace TS50
{

kxCLayoutCursor::kxCLayoutCursor(const char* text, size_t size)
    : mText(text ? text : ""), mSize(text ? strnlen(text, size) : 0)
{
}

void kxCLayoutCursor::SkipBlanks()
{
    while (!AtEnd())
    {
        const unsigned char byte = At(mPos);
        if (IsBlank(byte))
        {
            ++mPos;
            continue;
        }
        // Only a "#" after a blank is a comment: one at the very start of the text or inside a
        // word is an ordinary character.
        if (byte == '#' && mPos > 0 && IsBlank(At(mPos - 1)))
        {
            while (!AtEnd() && At(mPos) != '\n')
                ++mPos;
            continue;
        }
        return;
    }
}

TString kxCLayoutCursor::ReadKey()
{
    const size_t start = mPos;
    while (!AtEnd() && !IsBlank(At(mPos)) && At(mPos) != '=')
        ++mPos;
    return TString(mText + start, static_cast<int>(mPos - start));
}

TString kxCLayoutCursor::ReadValue()
{
    SkipBlanks();
    TString value;
    if (AtEnd())
        return value;
    if (At(mPos) == '"')
    {
        ++mPos;
        const size_t start = mPos;
        while (!AtEnd() && At(mPos) != '"')
            ++mPos;
        // Bytes above 0x7F become characters of their own; the plain part is taken as a block.
        bool ascii = true;
        for (size_t i = start; i < mPos && ascii; ++i)
            ascii = At(i) < 0x80;
        if (ascii)
            value = TString(mText + start, static_cast<int>(mPos - start));
        else
            for (size_t i = start; i < mPos; ++i)
                value += static_cast<int>(At(i));
    }
    else
    {
        const size_t start = mPos;
        while (!AtEnd() && !IsBlank(At(mPos)))
            ++mPos;
        value = TString(mText + start, static_cast<int>(mPos - start));
    }
    if (!AtEnd())
        ++mPos; // the closing quote or the blank that ended the value
    return value;
}

bool kxCLayoutCursor::ReadToken(LayoutToken& token)
{
    SkipBlanks();
    if (AtEnd())
        return false;
    token.key = ReadKey();
    token.value = TString();
    SkipBlanks();
    if (AtEnd())
        return true;
    const unsigned char next = At(mPos);
    if (next == '=')
        ++mPos;
    else if (next != '"' && (next < '0' || next > '9'))
        return true; // a bare word
    token.value = ReadValue();
    if (token.value.IsEmpty())
        token.value = kExplicitEmpty;
    return true;
}

} // namespace TS50
