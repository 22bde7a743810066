#pragma once

// The typed formatter: walks a format conversion by conversion and formats each argument by
// what its conversion asks for, with a routine chosen by the argument's type. A "%", one digit
// and a "%" names an argument by number, so one format can reorder or repeat its arguments.
//
// Formats come from string tables (data files). Every conversion spec is rebuilt before it
// reaches printf: flags, width, precision and the letter are kept, "*" and "N$" are dropped and
// the length modifier is the one that fits the value actually passed, so no spec can make
// printf read an argument that was not passed.

#include "core/platform/TString.h"

#include <cstdint>
#include <type_traits>

namespace TS50
{

enum : int32_t
{
    kFormatText = 0,      // s, and every positional conversion
    kFormatChar = 1,      // c
    kFormatInt = 2,       // d i o u x X p n
    kFormatFloat = 3,     // e E f g G
    kFormatLongFloat = 4, // e E f g G preceded by "L"
};

// The cursor of one FormatTyped call.
struct TFormatState
{
    int32_t start = 0;        // where the scan resumes; the "%" of the current conversion
    int32_t end = -1;         // last character of the current conversion
    int32_t argument = -1;    // argument number of the current conversion; -1 = next in order
    int32_t nextArgument = 1; // the next argument number in order
    TString spec;             // the conversion from its "%" to its letter
    TString result;           // the text built so far
    int32_t kind = kFormatText;
};

// Finds the next conversion at or after `from`; false when there is none.
bool ParseFormatSpec(TFormatState& state, const TString& fmt, int from);
// Appends the literal text before the next conversion; false when no conversion follows (the
// rest of the format has then been appended).
bool NextFormatArgument(TFormatState& state, const TString& fmt);

// Text forms used by text conversions.
TString IntToString(int value);
TString LongToString(long value);
TString FormatUnsignedText(unsigned value);
TString ULongToString(unsigned long value);
TString FormatBool(bool value);
TString FormatFloat(float value);
TString PointerToString(const void* value);

// Any other pointer: "#" for a character, its address for numbers, PointerToString for text.
TString FormatPointerArgument(const TFormatState& state, const void* value);

// The text of one argument for the current conversion. Pointers take the primary template;
// every other supported type has its own specialisation.
template <typename T> TString FormatArgument(const TFormatState& state, T value)
{
    static_assert(std::is_pointer_v<T>, "FormatArgument: no conversion for this argument type");
    return FormatPointerArgument(state, static_cast<const void*>(value));
}
template <> TString FormatArgument<int>(const TFormatState& state, int value);
template <> TString FormatArgument<long>(const TFormatState& state, long value);
template <> TString FormatArgument<unsigned>(const TFormatState& state, unsigned value);
template <> TString FormatArgument<unsigned long>(const TFormatState& state, unsigned long value);
template <> TString FormatArgument<unsigned char>(const TFormatState& state, unsigned char value);
template <> TString FormatArgument<bool>(const TFormatState& state, bool value);
template <> TString FormatArgument<float>(const TFormatState& state, float value);
template <> TString FormatArgument<const char*>(const TFormatState& state, const char* value);
template <> TString FormatArgument<char*>(const TFormatState& state, char* value);
template <> TString FormatArgument<TString>(const TFormatState& state, TString value);

// Formats `fmt` with up to four typed arguments. Argument k (2 <= k <= n) is taken where the
// conversion asks for k; every other number takes the first argument.
template <typename... A> TString FormatTyped(const TString& fmt, A... args)
{
    static_assert(sizeof...(A) <= 4, "FormatTyped takes at most four arguments");
    if constexpr (sizeof...(A) == 0)
    {
        TString text = fmt;
        text.Replace("%%", "%", kSearchAll);
        return text;
    }
    else
    {
        TFormatState state;
        while (NextFormatArgument(state, fmt))
        {
            int chosen = state.argument;
            if (chosen < 2 || chosen > int(sizeof...(A)))
                chosen = 1;
            int index = 0;
            ((++index == chosen ? (void)(state.result += FormatArgument(state, args)) : (void)0),
             ...);
        }
        return state.result;
    }
}

template <typename... A> void AssignFormatted(TString& dst, TString fmt, A... args)
{
    dst = FormatTyped<A...>(fmt, args...);
}

} // namespace TS50
