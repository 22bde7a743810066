/*
 * Implements printf-style formatting for TString and the typed formatter driven by TFormatState.
 * FormatTyped calls NextFormatArgument until it returns false. Each call finds the next conversion
 * with ParseFormatSpec, appends the literal text before it, and records spec, kind and argument
 * number in the shared state. The caller then picks an argument and calls the FormatArgument
 * specialisation for its type. That routine switches on state.kind and passes TString::Format a
 * spec rebuilt by SafeSpec, whose length letter matches the value passed. FormatV does the printf
 * work with a stack buffer, plus a second pass for long texts.
 */
#include "core/platform/TFormatState.h"

#include "core/platform/CharTypes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace TS50
{

namespace
{

// Texts shorter than this many bytes format in a single pass on the stack.
constexpr int kStackFormatBytes = 4096;
// The letters that end a conversion.
constexpr const char* kConversionLetters = "cdieEfgGosuxXpn";
// Widths and precisions beyond this come only from broken tables; they would only make the
// formatter allocate or fail.
constexpr int kMaxFieldWidth = 65536;

// Reads a run of digits at spec[i], saturating at kMaxFieldWidth.
int ReadNumber(const char* spec, int& i, TString& out)
{
    int value = 0;
    bool any = false;
    while (IsDigitAscii(spec[i]))
    {
        // Clamped at every digit, so the value cannot overflow: "%99999999d" yields width 65536.
        value = std::min(kMaxFieldWidth, value * 10 + (spec[i] - '0'));
        ++i;
        any = true;
    }
    // Digits are appended only when some were read. Callers pass a throwaway string to read past a
    // number without keeping it.
    if (any)
        out += TString::Format("%d", value);
    return value;
}

// Rebuilds a conversion spec: "%", the flags, the width and the precision as written, then
// `length` and the conversion letter. Argument numbers ("N$"), "*" widths and precisions,
// length letters and anything else between "%" and the letter are dropped, so printf reads
// exactly the one value the caller passes, with the length that fits it.
TString SafeSpec(const TString& spec, const char* length)
{
    const char* s = spec.CStr();
    int last = spec.ByteLength() - 1;
    // A spec shorter than two bytes, or one not starting with "%", falls back to a plain "%s".
    if (last < 1 || s[0] != '%')
        return TString("%s");
    char letter = s[last];
    // Only a conversion letter may reach printf; without one the conversion prints nothing.
    if (letter == 0 || !std::strchr(kConversionLetters, letter))
        return TString();
    TString out("%");
    int i = 1;
    // A leading digit run is an argument number only when "$" follows it. Otherwise i stays at 1
    // and the digits are read below as the width.
    int digits = i;
    while (IsDigitAscii(s[digits]))
        ++digits;
    if (digits > i && s[digits] == '$')
        i = digits + 1;
    // Flags are copied as written. A leading '0' is taken here as a flag, so "%08d" keeps flag 0
    // and then width 8.
    while (i < last && (s[i] == '-' || s[i] == '+' || s[i] == ' ' || s[i] == '#' || s[i] == '0' ||
                        s[i] == '\''))
        out += int(s[i++]);
    TString unused;
    // A "*" and any "N$" after it are read into unused and dropped, so printf never fetches a
    // width argument.
    if (s[i] == '*')
    {
        ++i;
        ReadNumber(s, i, unused);
        if (s[i] == '$')
            ++i;
    }
    else
    {
        ReadNumber(s, i, out);
    }
    if (i < last && s[i] == '.')
    {
        ++i;
        if (s[i] == '*')
        {
            ++i;
            ReadNumber(s, i, unused);
            if (s[i] == '$')
                ++i;
        }
        else
        {
            out += int('.');
            ReadNumber(s, i, out);
        }
    }
    // Worked example: "%2$-08.3ld" with length "l" becomes "%-08.3ld"; with length "" it becomes
    // "%-08.3d", because the written length letter is never copied.
    out += TString(length);
    out += int(letter);
    return out;
}

char SpecLetter(const TFormatState& state)
{
    int length = state.spec.ByteLength();
    // An empty spec reads as 's'.
    return length > 0 ? state.spec.CStr()[length - 1] : 's';
}

int TruncateToInt(double value)
{
    // NaN gives 0 and values out of range clamp, so 3e9 gives INT_MAX. Others truncate toward
    // zero: -2.7 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

TString CharText(long long codePoint)
{
    // Zero, negative values and values past the last Unicode code point give empty text.
    if (codePoint <= 0 || codePoint > 0x10FFFF)
        return TString();
    return TString(int(codePoint));
}

// An integer conversion of a value of int size (wide = false) or long size (wide = true).
TString FormatInteger(const TFormatState& state, unsigned long bits, bool wide)
{
    char letter = SpecLetter(state);
    if (letter == 'n')
        return TString(); // never lets a table make printf store anything
    if (letter == 'p')
        return TString::Format(SafeSpec(state.spec, "").CStr(),
                               reinterpret_cast<void*>(uintptr_t(bits)));
    TString spec = SafeSpec(state.spec, wide ? "l" : "");
    // Signedness comes from the letter, not the C++ type. With wide false the bits are narrowed to
    // 32, so 0xFFFFFFFF prints -1 under "%d" and 4294967295 under "%u".
    bool isSigned = letter == 'd' || letter == 'i';
    if (wide)
        return isSigned ? TString::Format(spec.CStr(), long(bits))
                        : TString::Format(spec.CStr(), bits);
    return isSigned ? TString::Format(spec.CStr(), int(unsigned(bits)))
                    : TString::Format(spec.CStr(), unsigned(bits));
}

TString FormatDouble(const TFormatState& state, double value)
{
    return TString::Format(SafeSpec(state.spec, "").CStr(), value);
}

TString FormatText(const TFormatState& state, const char* text)
{
    TString spec = state.spec;
    // Only the first 'w' is removed, so "%ws" formats as "%s".
    int w = spec.FindChar('w', 0);
    if (w >= 0)
        spec.Erase(w, 1);
    return TString::Format(SafeSpec(spec, "").CStr(), text ? text : "");
}

TString FormatAddress(const TFormatState& state, const void* address)
{
    unsigned long bits = uintptr_t(address);
    // Integer conversions print the address bits at long width, float ones print the address
    // converted to double, and character and text conversions print nothing.
    switch (state.kind)
    {
    case kFormatInt:
        return FormatInteger(state, bits, true);
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatDouble(state, double(bits));
    default:
        return TString();
    }
}

} // namespace

// ---- printf-style formatting -------------------------------------------------------------

TString TString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    TString result = FormatV(fmt, args);
    va_end(args);
    return result;
}

TString TString::FormatV(const char* fmt, va_list args)
{
    if (!fmt)
        return TString();
    char stackText[kStackFormatBytes];
    // The first pass consumes a copy: a long text formats a second time from the original.
    va_list first;
    va_copy(first, args);
    // vsnprintf returns the full length needed even when it truncates. Working on a copy leaves
    // args usable for the second pass.
    int length = vsnprintf(stackText, sizeof stackText, fmt, first);
    va_end(first);
    // A negative length is an encoding error. The upper bound keeps length + 1 within int for
    // Reserve.
    if (length < 0 || length >= INT_MAX - 64)
        return TString();
    // The length excludes the terminator, so a text of 4095 bytes still fits on the stack.
    if (length < kStackFormatBytes)
        return TString(stackText);
    TString result;
    result.Reserve(length + 1);
    vsnprintf(result.WritableText(), size_t(length) + 1, fmt, args);
    result.ForgetCounts();
    return result;
}

// ---- the typed formatter -----------------------------------------------------------------

bool ParseFormatSpec(TFormatState& state, const TString& fmt, int from)
{
    for (;;)
    {
        int i = fmt.FindChar('%', 0, from);
        // "%%" pairs are skipped as literal text: in "100%% %d" the scan stops at the "%" of "%d".
        while (i >= 0 && fmt.CharAt(i + 1) == '%')
            i = fmt.FindChar('%', 0, i + 2);
        if (i < 0)
            return false;
        int next = fmt.CharAt(i + 1);
        // A positional "%2%" ends at its closing "%" and formats argument 2 as text. Only one
        // digit is allowed, so "%12%" is not positional.
        if (IsDigitAscii(next) && fmt.CharAt(i + 2) == '%')
        {
            state.start = i;
            state.end = i + 2;
            state.argument = next - '0';
            state.spec = "%s";
            state.kind = kFormatText;
            return true;
        }
        // The conversion runs to the first conversion letter at or after the "%". Flags, width and
        // length letters in between all land in spec for SafeSpec to sort out.
        int c = fmt.FindFirstOf(kConversionLetters, i);
        if (c < 0)
            return false;
        TString spec = fmt.Substring(i, c - i + 1);
        // The formatters rebuild the conversion from its last byte: that byte must be the
        // letter that ended it. Otherwise the conversion stays literal text and the scan goes
        // on after it, so nothing of it reaches printf.
        int letter = fmt.CharAt(c);
        if (letter >= 0x80 || spec.CStr()[spec.ByteLength() - 1] != letter)
        {
            from = c + 1;
            continue;
        }
        state.start = i;
        state.end = c;
        state.argument = -1;
        state.spec = spec;
        switch (letter)
        {
        case 'c':
            state.kind = kFormatChar;
            break;
        case 's':
            state.kind = kFormatText;
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            // An "L" right before the letter selects the long-float kind.
            state.kind = fmt.CharAt(c - 1) == 'L' ? kFormatLongFloat : kFormatFloat;
            break;
        default:
            state.kind = kFormatInt;
            break;
        }
        return true;
    }
}

bool NextFormatArgument(TFormatState& state, const TString& fmt)
{
    // The scan resumes one past the end of the previous conversion.
    int from = state.start;
    if (ParseFormatSpec(state, fmt, from))
    {
        if (state.start > from)
        {
            TString literal = fmt.Substring(from, state.start - from);
            state.result += literal.Replace("%%", "%", kSearchAll);
        }
        if (state.argument == -1)
            state.argument = state.nextArgument++;
        state.start = state.end + 1;
        return true;
    }
    // end still marks the last conversion found, -1 at first, so the rest starts there: "a %d b"
    // ends by appending " b". Conversions skipped as malformed stay in this literal text.
    TString rest = fmt.Substring(state.end + 1);
    if (rest.IsNotEmpty())
        state.result += rest.Replace("%%", "%", kSearchAll);
    return false;
}

// ---- text forms --------------------------------------------------------------------------

TString IntToString(int value)
{
    return TString::Format("%d", value);
}

TString LongToString(long value)
{
    return TString::Format("%ld", value);
}

TString FormatUnsignedText(unsigned value)
{
    return TString::Format("%u", value);
}

TString ULongToString(unsigned long value)
{
    return TString::Format("%lu", value);
}

TString FormatBool(bool value)
{
    return TString(value ? "[true]" : "[false]");
}

TString FormatFloat(float value)
{
    return TString::Format("%f", double(value));
}

TString PointerToString(const void* value)
{
    if (!value)
        return TString("[null]");
    // Non-null pointers print as lowercase hex in brackets.
    return TString::Format("[%lx]", static_cast<unsigned long>(uintptr_t(value)));
}

TString FormatPointerArgument(const TFormatState& state, const void* value)
{
    // A character conversion of a pointer prints "#".
    if (state.kind == kFormatChar)
        return TString("#");
    if (state.kind == kFormatText)
        return FormatText(state, PointerToString(value).CStr());
    return FormatAddress(state, value);
}

// ---- one argument by type ----------------------------------------------------------------

template <> TString FormatArgument<int>(const TFormatState& state, int value)
{
    switch (state.kind)
    {
    case kFormatChar:
        return CharText(value);
    case kFormatInt:
        return FormatInteger(state, unsigned(value), false);
    case kFormatFloat:
    case kFormatLongFloat:
        // The int is converted to double, so "%f" of 3 gives "3.000000".
        return FormatDouble(state, value);
    default:
        return FormatText(state, IntToString(value).CStr());
    }
}

template <> TString FormatArgument<long>(const TFormatState& state, long value)
{
    switch (state.kind)
    {
    case kFormatChar:
        return CharText(value);
    case kFormatInt:
        // Result codes travel as long: one that fits 32 bits prints at that width, so "%x" of
        // a failure code gives its eight hex digits, not a sign-extended sixteen.
        if (value >= INT32_MIN && value <= INT32_MAX)
            return FormatInteger(state, unsigned(int32_t(value)), false);
        return FormatInteger(state, static_cast<unsigned long>(value), true);
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatDouble(state, double(value));
    default:
        return FormatText(state, LongToString(value).CStr());
    }
}

template <> TString FormatArgument<unsigned>(const TFormatState& state, unsigned value)
{
    switch (state.kind)
    {
    case kFormatChar:
        return CharText(value);
    case kFormatInt:
        return FormatInteger(state, value, false);
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatDouble(state, value);
    default:
        return FormatText(state, FormatUnsignedText(value).CStr());
    }
}

template <> TString FormatArgument<unsigned long>(const TFormatState& state, unsigned long value)
{
    switch (state.kind)
    {
    case kFormatChar:
        // Values past the last code point are passed as -1, so CharText gives empty text.
        return CharText(value > 0x10FFFFUL ? -1LL : (long long)value);
    case kFormatInt:
        return FormatInteger(state, value, true);
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatDouble(state, double(value));
    default:
        return FormatText(state, ULongToString(value).CStr());
    }
}

template <> TString FormatArgument<unsigned char>(const TFormatState& state, unsigned char value)
{
    // Widened to unsigned and formatted exactly as that type.
    return FormatArgument<unsigned>(state, value);
}

template <> TString FormatArgument<bool>(const TFormatState& state, bool value)
{
    switch (state.kind)
    {
    case kFormatChar:
        // Character conversions print "T" or "F".
        return TString(value ? "T" : "F");
    case kFormatInt:
        return FormatInteger(state, value ? 1 : 0, false);
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatDouble(state, value ? 1.0 : 0.0);
    default:
        return FormatText(state, FormatBool(value).CStr());
    }
}

template <> TString FormatArgument<float>(const TFormatState& state, float value)
{
    switch (state.kind)
    {
    case kFormatChar:
        return CharText(TruncateToInt(value));
    case kFormatInt:
        // The float is truncated first: -2.7 prints -2 under "%d", and its 32-bit pattern under
        // "%u".
        return FormatInteger(state, unsigned(TruncateToInt(value)), false);
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatDouble(state, value);
    default:
        return FormatText(state, FormatFloat(value).CStr());
    }
}

template <> TString FormatArgument<const char*>(const TFormatState& state, const char* value)
{
    switch (state.kind)
    {
    case kFormatChar:
        return CharText(value ? CodePointFromUtf8(value) : 0);
    // Long-float conversions read the text as a number, while integer and plain float conversions
    // print the pointer's address. The char* overload below prints the address for all three
    // numeric kinds.
    case kFormatLongFloat:
        return FormatDouble(state, TString(value).ToFloat());
    case kFormatInt:
    case kFormatFloat:
        return FormatAddress(state, value);
    default:
        return FormatText(state, value);
    }
}

template <> TString FormatArgument<char*>(const TFormatState& state, char* value)
{
    switch (state.kind)
    {
    case kFormatChar:
        return CharText(value ? CodePointFromUtf8(value) : 0);
    case kFormatInt:
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatAddress(state, value);
    default:
        return FormatText(state, value);
    }
}

template <> TString FormatArgument<TString>(const TFormatState& state, TString value)
{
    switch (state.kind)
    {
    case kFormatChar:
        // The first character is the code point; the numeric conversions read the text as a
        // number.
        return CharText(value.CharAt(0));
    case kFormatInt:
        return FormatInteger(state, unsigned(value.ToInt(0)), false);
    case kFormatFloat:
    case kFormatLongFloat:
        return FormatDouble(state, value.ToFloat(0));
    default:
        return FormatText(state, value.CStr());
    }
}

} // namespace TS50
