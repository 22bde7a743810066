/*
 * Tests the typed formatting layer. FormatTyped builds a TString from a printf-like format and a
 * fixed list of typed arguments, and AssignFormatted writes the same result over an existing text.
 * Each conversion spec is paired with the argument it names. The spec is then rebuilt for its
 * conversion kind and the argument's actual type, so width, flags and precision apply while '*',
 * '$' numbers, length letters and '%n' have no effect. NextFormatArgument, the parser beneath, is
 * stepped by hand on a TFormatState in the last test to show how literal text, the spec, its kind
 * and the argument counters advance.
 */
#include "core/platform/TFormatState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace TS50;

namespace
{

// Holds the formatted TString by value, so its buffer stays alive inside the initializer list
// until ExpectRows compares it.
struct Row
{
    TString actual;
    const char* expected;
};

void ExpectRows(std::initializer_list<Row> rows)
{
    // Counts rows from zero so a failure message names the row's position in the list.
    int line = 0;
    for (const Row& row : rows)
    {
        EXPECT_STREQ(row.actual.CStr(), row.expected) << "row " << line;
        ++line;
    }
}

// What AssignFormatted leaves in a text that held something before.
template <typename... A> TString Assigned(const char* format, A... args)
{
    // The text starts non-empty so each row shows the old content is replaced: had it been kept,
    // Assigned<int>("%d", 1) would not equal "1".
    TString text("earlier text");
    AssignFormatted<A...>(text, format, args...);
    return text;
}

std::string Address(const void* p)
{
    // Writes a pointer as a decimal integer, the form the integer and float conversions give
    // pointer arguments in EachTypeByConversionKind.
    return std::to_string(static_cast<unsigned long>(uintptr_t(p)));
}

} // namespace

TEST(TFormatStateTest, FormatsConversionsInOrder)
{
    // Worked rows: %c of 0x20AC gives that code point's UTF-8 bytes. "%d %d %d" with two arguments
    // wraps back to the first, giving "1 2 1". A '%' with no conversion after it stays literal. A
    // bool reads "[true]" under %s, 'T' under %c and 1 under %d. A TString under %d gives the
    // number it starts with, 42 from "42abc". A long built from int32_t keeps eight hex digits
    // under %x.
    ExpectRows({
        {FormatTyped<int>("%d%%", 50), "50%"},
        {FormatTyped<int>("%5.1f", 3), "  3.0"},
        {FormatTyped<int>("%c", 0x20AC), "\xE2\x82\xAC"},
        {FormatTyped<const char*, int, int>("%s%d,%d", "x", 3, 4), "x3,4"},
        {FormatTyped<int, int>("%d %d %d", 1, 2), "1 2 1"},
        {FormatTyped<int>("Score: %d, 50%", 12), "Score: 12, 50%"},
        {FormatTyped<bool>("%s/%c/%d", true), "[true]/T/1"},
        {FormatTyped<unsigned>("%s", 7u), "7"},
        {FormatTyped<TString>("%d", TString("42abc")), "42"},
        {FormatTyped<>("100%% sure"), "100% sure"},
        {FormatTyped<int>("no conversions %%", 1), "no conversions %"},
        {FormatTyped<int>("[%-4d|%+05d]", 42), "[42  |+0042]"},
        {FormatTyped<TString, TString>("%s=%s", TString("k"), TString("v")), "k=v"},
        {FormatTyped<unsigned, const char*>("%08x %s", 0xBEEFu, "ok"), "0000beef ok"},
        {FormatTyped<const char*, long, const char*, int>("DX Error: %s (0x%x), File %s, Line %d",
                                                          "E_FAIL", 0x80004005L, "a.cpp", 12),
         "DX Error: E_FAIL (0x80004005), File a.cpp, Line 12"},
        // Result codes are negative 32-bit values: they keep their eight hex digits.
        {FormatTyped<const char*, long, const char*, int>("DX Error: %s (0x%x), File %s, Line %d",
                                                          "E_FAIL", long(int32_t(0x80004005)),
                                                          "a.cpp", 12),
         "DX Error: E_FAIL (0x80004005), File a.cpp, Line 12"},
        {FormatTyped<unsigned long, unsigned long, unsigned long, unsigned long>(
             "%lu.%lu.%lu.%lu", 1UL, 2UL, 3UL, 4UL),
         "1.2.3.4"},
    });
}

TEST(TFormatStateTest, PositionalConversionsReorderAndRepeat)
{
    // "%n%" names argument n counted from 1, and numbers outside the range passed, such as 0 and
    // 9, take argument 1. A positional spec does not move the sequential counter: in "%2% then %d
    // %d" the %d conversions still start at argument 1. A positional bool uses its text form.
    ExpectRows({
        {FormatTyped<const char*, int>("%2% / %1%", "a", 7), "7 / a"},
        {FormatTyped<int>("%1%%1%", 5), "55"},
        {FormatTyped<int, int>("%0% %9%", 1, 2), "1 1"}, // other numbers take the first
        {FormatTyped<int, int>("%2% then %d %d", 1, 2), "2 then 1 2"},
        {FormatTyped<bool>("%1%", false), "[false]"},
    });
}

TEST(TFormatStateTest, EachTypeByConversionKind)
{
    // One argument: every conversion takes it, once per kind (char, int, float, text, long
    // float).
    const char* kinds = "%c|%d|%.1f|%s|%Lf";
    // Static, so its address stays fixed for the whole test and can be built into the expected
    // rows.
    static int object;
    const char* text = "3.5x";
    std::string textAddress = Address(text);
    std::string objectAddress = Address(&object);
    char hex[32];
    // The bracketed lowercase hex of the address is what %s gives for a non-text pointer.
    snprintf(hex, sizeof hex, "[%lx]", static_cast<unsigned long>(uintptr_t(&object)));
    // For a const int*, %c gives '#'. %d gives the decimal address, %.1f gives it with ".0", %s
    // gives the bracketed hex and %Lf gives the address with six decimals.
    std::string pointerRow =
        "#|" + objectAddress + "|" + objectAddress + ".0|" + hex + "|" + objectAddress + ".000000";
    // A const char* gives its first character under %c and its address under %d and %.1f. It gives
    // its text under %s, and under %Lf the number read from that text, 3.5.
    std::string constCharRow = "3|" + textAddress + "|" + textAddress + ".0|3.5x|3.500000";
    char mutableText[] = "Zed";
    // A char* row differs from the const char* row under %Lf, where the expected field is the
    // address with six decimals.
    std::string charRow = "Z|" + Address(mutableText) + "|" + Address(mutableText) + ".0|Zed|" +
                          Address(mutableText) + ".000000";

    // A float 70.75 truncates to 70 under %d and rounds to 70.8 under %.1f. A TString gives its
    // first character '4' under %c. %x and %u of -1 show the 32-bit pattern. A long below the int
    // range keeps its full value under %d.
    ExpectRows({
        {FormatTyped<int>(kinds, 65), "A|65|65.0|65|65.000000"},
        {FormatTyped<long>(kinds, 66L), "B|66|66.0|66|66.000000"},
        {FormatTyped<unsigned>(kinds, 67u), "C|67|67.0|67|67.000000"},
        {FormatTyped<unsigned long>(kinds, 68UL), "D|68|68.0|68|68.000000"},
        {FormatTyped<unsigned char>(kinds, static_cast<unsigned char>(69)),
         "E|69|69.0|69|69.000000"},
        {FormatTyped<bool>(kinds, true), "T|1|1.0|[true]|1.000000"},
        {FormatTyped<float>(kinds, 70.75f), "F|70|70.8|70.750000|70.750000"},
        {FormatTyped<TString>(kinds, TString("42abc")), "4|42|42.0|42abc|42.000000"},
        {FormatTyped<const char*>(kinds, text), constCharRow.c_str()},
        {FormatTyped<char*>(kinds, mutableText), charRow.c_str()},
        {FormatTyped<const int*>(kinds, &object), pointerRow.c_str()},
        {FormatTyped<const int*>("%s", nullptr), "[null]"},
        {FormatTyped<int>("%d|%x|%u", -1), "-1|ffffffff|4294967295"},
        {FormatTyped<long>("%ld|%d", -5000000000L), "-5000000000|-5000000000"},
    });
}

TEST(TFormatStateTest, HostileSpecsReadOnlyTheArgumentPassed)
{
    // Specs from data files: "*", argument numbers, length letters and mismatched types are
    // rebuilt around the value actually passed.
    ExpectRows({
        {FormatTyped<int>("%*d", 42), "42"},
        {FormatTyped<int>("%.*d", 42), "42"},
        {FormatTyped<int>("%*.*f", 2), "2.000000"},
        {FormatTyped<int>("%2$d", 42), "42"},
        {FormatTyped<int>("%1$5d", 42), "   42"},
        {FormatTyped<int>("%lld|%hhd|%I64d|%zd|%jd", 300), "300|300|300|300|300"},
        {FormatTyped<int>("%lx", -1), "ffffffff"},
        {FormatTyped<int>("%Lf", 2), "2.000000"},
        {FormatTyped<int>("[%n]", 42), "[]"},
        {FormatTyped<const char*>("%ls|%ws|%-4ws|", "ab"), "ab|ab|ab  |"},
        {FormatTyped<const char*>("%*s", "ab"), "ab"},
        {FormatTyped<const char*>("%d", nullptr), "0"},
        {FormatTyped<const char*>("%s", nullptr), ""},
        {FormatTyped<TString>("%p", TString("0")), "(nil)"},
        {FormatTyped<float>("%d|%c", 3e30f), "2147483647|"},
        // An overlong "d" ends no conversion: the text stays literal and printf never sees it.
        {FormatTyped<int>("%5\xC1\xA4", 7), "%5\xC1\xA4"},
        {FormatTyped<int>("%%[%5\xC1\xA4]", 7), "%[%5\xC1\xA4]"},
    });
    // A width of 999999999 is capped: the result is 65536 bytes.
    TString wide = FormatTyped<int>("%999999999d", 1);
    EXPECT_EQ(wide.ByteLength(), 65536);
    // Counting from the end, the last character is the digit, so the cap still right-aligns the
    // value with padding before it.
    EXPECT_EQ(wide.CharAt(-1), '1');
}

TEST(TFormatStateTest, LongTextIsFormattedWhole)
{
    std::string longText(5000, 'x');
    longText[4999] = 'y';
    TString formatted = TString::Format("<%s>", longText.c_str());
    // 5000 characters plus the two angle brackets; CharAt(-2) lands on the final 'y', so nothing
    // was cut.
    EXPECT_EQ(formatted.Length(), 5002);
    EXPECT_EQ(formatted.CharAt(-2), 'y');
    TString typed = FormatTyped<const char*, int>("%s%d", longText.c_str(), 7);
    // 5000 characters of text plus the single digit 7.
    EXPECT_EQ(typed.Length(), 5001);
}

TEST(TFormatStateTest, ParserStateAndAssignFormatted)
{
    TFormatState state;
    TString fmt("ab %5.2Lf %3%");
    // ASSERT stops the test here, because the field checks below mean nothing if no spec was
    // found.
    ASSERT_TRUE(NextFormatArgument(state, fmt));
    // result holds only the literal text before the first spec; the spec text, its kind (long
    // float, from the L) and argument 1 come with it.
    EXPECT_STREQ(state.result.CStr(), "ab ");
    EXPECT_STREQ(state.spec.CStr(), "%5.2Lf");
    EXPECT_EQ(state.kind, kFormatLongFloat);
    EXPECT_EQ(state.argument, 1);
    ASSERT_TRUE(NextFormatArgument(state, fmt));
    EXPECT_EQ(state.argument, 3);
    // The sequential counter moved past argument 1 for "%5.2Lf", and the positional "%3%" left it
    // at 2.
    EXPECT_EQ(state.nextArgument, 2);
    EXPECT_EQ(state.kind, kFormatText);
    // With no spec left in the format, the call reports false.
    EXPECT_FALSE(NextFormatArgument(state, fmt));

    // The members of the family the engine uses; an assignment replaces what the text held.
    ExpectRows({
        {Assigned<int>("%d", 1), "1"},
        {Assigned<unsigned>("%u", 2u), "2"},
        {Assigned<const char*>("%s", "three"), "three"},
        {Assigned<const char*, int>("%s%d", "f", 4), "f4"},
        {Assigned<const char*, unsigned>("%s%u", "f", 5u), "f5"},
        {Assigned<const char*, int, int>("%s%d%d", "f", 6, 7), "f67"},
        {Assigned<const char*, const char*>("%s%s", "a", "b"), "ab"},
        {FormatTyped<unsigned, unsigned>("%u-%u", 1u, 2u), "1-2"},
        {FormatTyped<unsigned, const char*>("%u%s", 1u, "x"), "1x"},
        {FormatTyped<TString, int>("%s%d", TString("n"), 3), "n3"},
        {FormatTyped<unsigned long, TString>("%lu%s", 9UL, TString("z")), "9z"},
        {FormatTyped<const char*, const char*>("%s%s", "p", "q"), "pq"},
    });
}
