/*
 * Implements the save-text lines. Writers append newline-terminated lines. Readers peel tokens off
 * the front with TakeToken and check numbers with ParseInt or ParseUnsigned. TakeInt works on a
 * copy of the text, so a failed parse leaves the caller's text as it was.
 */
#include "game/entities/SaveLines.h"

#include "core/platform/Log.h"

#include <climits>
#include <cstdint>

namespace TS50
{

void WriteBoolLine(bool value, TString& text)
{
    text += value ? "1\n" : "0\n";
}

bool ReadBoolLine(TString& text, bool& out)
{
    int value = 0;
    if (!TakeInt("\n", text, value))
        return false;
    out = value != 0;
    return true;
}

void WriteFlagAndFile(bool active, const TString& file, TString& text)
{
    WriteBoolLine(active, text);
    text += file + "\n";
}

bool ReadFlagAndFile(TString& text, bool& active, TString& file, const char* component)
{
    if (ReadBoolLine(text, active) && TakeLine(text, file))
        return true;
    LogBadSaveLines(component, "lacks its active or file line");
    return false;
}

bool TakeToken(const char* delimiter, TString& text, TString& token)
{
    const TString mark(delimiter);
    const int at = text.Find(mark, 0);
    if (at < 0)
        return false;
    token = text.Substring(0, at);
    // Erasing through the delimiter's full length drops a multi-character delimiter whole.
    text.Erase(0, at + mark.Length());
    return true;
}

bool TakeLine(TString& text, TString& line)
{
    return TakeToken("\n", text, line);
}

bool TakeInt(const char* delimiter, TString& text, int& out)
{
    TString rest = text;
    TString token;
    int value = 0;
    if (!TakeToken(delimiter, rest, token) || !ParseInt(token, value))
        return false;
    text = rest;
    out = value;
    return true;
}

namespace
{

// The digits of text from start to its end as a number no larger than limit.
bool ParseDigits(const char* text, int64_t limit, int64_t& out)
{
    if (*text == '\0')
        return false;
    int64_t value = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
        // The check after each digit stops the int64 before it can overflow, since the limit lies
        // far below its range.
        if (value > limit)
            return false;
    }
    out = value;
    return true;
}

} // namespace

bool ParseInt(const TString& text, int& out)
{
    const char* bytes = text.CStr();
    const bool negative = *bytes == '-';
    int64_t value = 0;
    // The negative limit is 2147483648, one more than INT_MAX, so "-2147483648" parses and is
    // negated back. A lone "-" or an empty text fails because no digits remain.
    if (!ParseDigits(negative ? bytes + 1 : bytes, negative ? -int64_t(INT_MIN) : INT_MAX, value))
        return false;
    out = static_cast<int>(negative ? -value : value);
    return true;
}

void LogBadSaveLines(const char* component, const char* what)
{
    DebugLog(TString::Format("%s: save text %s; its load stops here", component, what));
}

bool ParseUnsigned(std::string_view text, unsigned& out)
{
    // More than 10 characters cannot fit in 32 bits, and this cap also keeps the uint64 sum from
    // overflowing; "4294967296" passes the length test but fails the range check.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    out = static_cast<unsigned>(value);
    return true;
}

} // namespace TS50
