/*
 * Tests TString, a UTF-8 string whose Length and indexes count characters while ByteLength counts
 * bytes. Characters are found by the lead-byte rule, and each malformed byte or sequence counts as
 * one character reading 0. CharAt is sped up by a position cache, copies share a buffer until one
 * changes, and capacity grows by exact rules. Reference decodes a text independently so CharAt can
 * be checked against it. Several tests rebuild a string from its raw bytes to check that the
 * stored count agrees with a fresh walk. Searches, Replace, numeric parsing with clamping,
 * comparison, TStringMap order and the collation hook follow.
 */
#include "core/platform/TString.h"
#include "core/platform/ThreadIndex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <random>
#include <thread>
#include <vector>

using namespace TS50;

namespace
{

// 'a', U+00E9, U+20AC, U+1F600.
const char* const kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

// The code points of a text by the lead-byte rule (stray continuation bytes read as 0).
std::vector<int> Reference(const char* text)
{
    std::vector<int> out;
    for (const char* p = text; *p;)
    {
        out.push_back(CodePointFromUtf8(p));
        unsigned char c = static_cast<unsigned char>(*p);
        // The lead byte fixes the step: 0xF0 and above takes four bytes, 0xE0 three, 0xC0 two,
        // anything else one. A stray continuation byte therefore advances one.
        int size = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // Checking *p stops at the terminator, so a sequence cut short at the end never steps past
        // it.
        for (int k = 0; k < size && *p; ++k)
            ++p;
    }
    return out;
}

} // namespace

TEST(TStringTest, IndexingCountsCharactersAndNegativeIndexesCountFromTheEnd)
{
    TString s(kMixed);
    EXPECT_EQ(s.Length(), 4);
    // 1 + 2 + 3 + 4 bytes for the four characters.
    EXPECT_EQ(s.ByteLength(), 10);
    struct Case
    {
        int index;
        int expected;
    } cases[] = {{0, 'a'}, {1, 0xE9},     {2, 0x20AC},  {3, 0x1F600}, {4, 0},
                 {99, 0},  {-1, 0x1F600}, {-2, 0x20AC}, {-4, 'a'},    {-9, 'a'}};
    // Indexes past the end read 0, and negative ones count back from the end. -9, before the
    // start, clamps to the first character 'a'.
    for (const Case& c : cases)
        EXPECT_EQ(s.CharAt(c.index), c.expected) << "index " << c.index;
    EXPECT_EQ(TString().CharAt(0), 0);
}

TEST(TStringTest, PositionCacheGivesTheSameAnswersInAnyWalkingOrder)
{
    // Stray continuation bytes are characters of their own when walking forward; a backward
    // step from the cache must not skip over them.
    const char* texts[] = {"h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC\xF0\x9F\x98\x80 end",
                           "\x80\x80"
                           "a\x80\xC3\xA9\xBF"
                           "b"};
    // Each text is read forward, backward and at 200 random indexes, so the cache is reused in
    // every direction. The second literal is split so "\xBF" does not absorb the 'b' as a hex
    // digit.
    for (const char* text : texts)
    {
        std::vector<int> expected = Reference(text);
        TString s(text);
        // ASSERT, because the loops below index expected by the string's length.
        ASSERT_EQ(s.Length(), int(expected.size()));
        for (int i = 0; i < s.Length(); ++i)
            EXPECT_EQ(s.CharAt(i), expected[size_t(i)]) << "forward " << i;
        for (int i = s.Length() - 1; i >= 0; --i)
            EXPECT_EQ(s.CharAt(i), expected[size_t(i)]) << "backward " << i;
        // A fixed seed makes the random walk repeat identically on every run.
        std::mt19937 random(7);
        for (int k = 0; k < 200; ++k)
        {
            int i = int(random() % expected.size());
            EXPECT_EQ(s.CharAt(i), expected[size_t(i)]) << "random " << i;
        }
    }
}

TEST(TStringTest, Utf8EncoderRefusesNonCharactersAndOutOfRangeCodePoints)
{
    struct Case
    {
        int codePoint;
        int size;
    } cases[] = {{0x41, 1},    {0x7F, 1},     {0x80, 2},     {0x7FF, 2},  {0x800, 3},
                 {0xD800, 3},  {0xFEFF, 0},   {0xFFFE, 0},   {0xFFFF, 0}, {0xFFFD, 3},
                 {0x10000, 4}, {0x10FFFF, 4}, {0x110000, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        // Zero-filled, so the encoded bytes are terminated when decoded back.
        char out[5] = {};
        EXPECT_EQ(Utf8EncodedSize(c.codePoint), c.size) << std::hex << c.codePoint;
        EXPECT_EQ(EncodeUtf8(c.codePoint, out), c.size) << std::hex << c.codePoint;
        if (c.size > 0)
        {
            EXPECT_EQ(CodePointFromUtf8(out), c.codePoint) << std::hex << c.codePoint;
        }
        TString one(c.codePoint);
        // A TString built from a refused code point is empty.
        EXPECT_EQ(one.Length(), c.size > 0 ? 1 : 0);
    }

    struct Bytes
    {
        const char* text;
        int codePoint;
    } decoding[] = {
        {"", 0},         {"\x80", 0},         {"\xBF", 0},        {"\xC3(", 0},
        {"\xE2\x82", 0}, {"\xF0\x9F\x98", 0}, {"\xC3\xA9", 0xE9}, {"\xE2\x82\xAC", 0x20AC}};
    // Empty text, stray continuations and sequences cut short all decode to 0.
    for (const Bytes& b : decoding)
        EXPECT_EQ(CodePointFromUtf8(b.text), b.codePoint) << b.text;

    // A sequence that the NUL cuts short counts as one character and ends the text.
    EXPECT_EQ(TString("a\xE2\x82").Length(), 2);

    TString s("x");
    s += 0xFEFF;
    s += 0x110000;
    // Appending refused code points leaves the text as it was.
    EXPECT_EQ(s.Length(), 1);
    EXPECT_EQ(s.ByteLength(), 1);
}

TEST(TStringTest, EmptyAndNullStrings)
{
    TString none;
    TString fromNull(static_cast<const char*>(nullptr));
    EXPECT_STREQ(none.CStr(), "");
    EXPECT_STREQ(fromNull.CStr(), "");
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(fromNull.IsEmpty());
    // A null source still gets a 16-byte buffer.
    EXPECT_EQ(fromNull.Capacity(), 16);
    // An empty string and a null-built one compare equal in both directions.
    EXPECT_EQ(none.Compare(fromNull, 0), 0);
    EXPECT_EQ(fromNull.Compare(none, 0), 0);
    EXPECT_TRUE(none == fromNull);
    EXPECT_TRUE(TString("").IsAscii());
    EXPECT_EQ(none.Find("a", 0), -1);
    EXPECT_EQ(none.FindChar('a', 0), -1);
    EXPECT_TRUE(none.Substring(0).IsEmpty());
}

TEST(TStringTest, GrowthIsExact)
{
    TString literal("abc");
    // A literal gets exactly its bytes plus the terminator: 3 + 1.
    EXPECT_EQ(literal.Capacity(), 4);
    // The pointer-and-length form gets at least 16 bytes; for 19 bytes it gets 20.
    EXPECT_EQ(TString("abc", 3).Capacity(), 16);
    EXPECT_EQ(TString("0123456789abcdefXYZ", 19).Capacity(), 20);

    TString s("0123456789abcdefghij");
    EXPECT_EQ(s.Capacity(), 21);
    s += 'x'; // no room: byteLength + 5
    EXPECT_EQ(s.Capacity(), 20 + 5);
    // 0xE9 takes two bytes: 21 + 2 = 23 fits in 25.
    s += 0xE9; // fits
    EXPECT_EQ(s.Capacity(), 25);
    s += TString("0123456789abcdef"); // exactly both lengths + 1
    EXPECT_EQ(s.Capacity(), 23 + 16 + 1);
    EXPECT_STREQ(s.CStr(), "0123456789abcdefghijx\xC3\xA9"
                           "0123456789abcdef");
    // 20 + 'x' + one two-byte character + 16 = 38 characters in 39 bytes.
    EXPECT_EQ(s.Length(), 38);

    TString small("abc");
    small += 'd'; // growth goes through Reserve, which never makes less than 16 bytes
    EXPECT_EQ(small.Capacity(), 16);

    TString joined = TString("0123456789") + TString("abcdefghij");
    // Joining is exact: 10 + 10 + 1.
    EXPECT_EQ(joined.Capacity(), 21);
    EXPECT_EQ(joined.Length(), 20);

    TString reserved("ab");
    reserved.Reserve(4);
    // A request below 16 gives 16; a larger one is met exactly, and the text is kept.
    EXPECT_EQ(reserved.Capacity(), 16);
    reserved.Reserve(100);
    EXPECT_EQ(reserved.Capacity(), 100);
    EXPECT_STREQ(reserved.CStr(), "ab");

    TString self("xy");
    self += self;
    // Appending itself gives the doubled text even though source and destination are the same
    // string.
    EXPECT_STREQ(self.CStr(), "xyxy");
}

TEST(TStringTest, CopiesShareUntilOneChanges)
{
    TString a("shared text");
    TString b = a;
    // Equal pointers: the copy shares the buffer.
    EXPECT_EQ(a.CStr(), b.CStr());
    // Writing to b gives it its own buffer; a is untouched.
    b.SetAt(0, 'S');
    EXPECT_STREQ(a.CStr(), "shared text");
    EXPECT_STREQ(b.CStr(), "Shared text");

    TString c = a;
    c = c.CStr(); // assigning its own text detaches
    EXPECT_NE(c.CStr(), a.CStr());
    // The detached text gets an exact buffer: 11 bytes + 1.
    EXPECT_EQ(c.Capacity(), a.ByteLength() + 1);
}

TEST(TStringTest, ReaderOnAnotherThreadDetachesBeforeTouchingTheCache)
{
    // Only engine threads (registered ones) count as other threads: the main thread is one.
    RegisterThreadIndex();
    TString original("abcdef");
    const char* before = original.CStr();
    TString copy = original;
    const char* seen = nullptr;
    int read = 0;
    std::thread(
        [&]
        {
            // This thread registers too. Reading copy, which shares its buffer with original,
            // makes copy take its own buffer, so seen differs from before while original keeps its
            // pointer.
            RegisterThreadIndex();
            read = copy.CharAt(2);
            seen = copy.CStr();
        })
        .join();
    EXPECT_EQ(read, 'c');
    EXPECT_NE(seen, before);
    EXPECT_EQ(original.CStr(), before);
}

TEST(TStringTest, UnregisteredReadersShareOneCacheSafely)
{
    // A string read through one reference by several threads (sole owner, no detaching) keeps
    // a consistent position cache.
    const TString text("h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC\xF0\x9F\x98\x80 and some more text");
    std::vector<int> expected = Reference(text.CStr());
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::mt19937 random{unsigned(t)};
                for (int k = 0; k < 20000; ++k)
                {
                    int i = int(random() % expected.size());
                    if (text.CharAt(i) != expected[size_t(i)])
                        ++wrong;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TStringTest, SearchFlags)
{
    struct Case
    {
        const char* text;
        const char* needle;
        TSearchFlags flags;
        int start;
        int expected;
    } cases[] = {
        {"hello", "l", 0, TString::kDefaultStart, 2},
        {"hello", "l", kSearchBackward, TString::kDefaultStart, 3},
        {"hello", "l", kSearchEndOfMatch, TString::kDefaultStart, 3},
        {"hello", "el", kSearchAnchored, 1, 1},
        {"hello", "ll", kSearchAnchored, 1, -1},
        {"hello", "", 0, TString::kDefaultStart, 0},
        {"hello", "l", 0, -2, 3},
        {"hello", "l", 0, 5, -1},
        {"hello", "l", kSearchBackward, 99, 3},
        {"hello", "l", kSearchBackward, 2, 2},
        {"hello", "h", kSearchBackward, 1, 0},
        {"hello", "lo", kSearchEndOfMatch, TString::kDefaultStart, 5},
        {"hello", "hellos", 0, TString::kDefaultStart, -1},
        {"Hello", "hELLO", kSearchIgnoreCase, TString::kDefaultStart, 0},
        {"Hello", "hELLO", 0, TString::kDefaultStart, -1},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9", kSearchIgnoreCase, TString::kDefaultStart, 2},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t", kSearchIgnoreCase, TString::kDefaultStart, -1},
        {"a\xE2\x82\xAC"
         "b\xE2\x82\xAC",
         "\xE2\x82\xAC", kSearchBackward, TString::kDefaultStart, 3},
        {"ab\x80"
         "cd",
         "cd", 0, TString::kDefaultStart, -1}, // scans stop at a malformed char
    };
    // Results are character indexes. Backward finds the last match, and EndOfMatch returns the
    // index just after it. Anchored needs the match exactly at start. An empty needle matches at
    // 0. A negative start counts from the end, so -2 finds the 'l' at 3, and a start at the end
    // finds nothing. Backward from 2 takes the match at or before 2. Ignore-case also pairs the
    // accented capital with its lower form. In "a" + euro + "b" + euro, a backward search finds
    // index 3.
    for (const Case& c : cases)
        EXPECT_EQ(TString(c.text).Find(c.needle, c.flags, c.start), c.expected)
            << c.text << " / " << c.needle << " flags " << c.flags.Bits() << " start " << c.start;

    struct CharCase
    {
        int codePoint;
        TSearchFlags flags;
        int start;
        int expected;
    } chars[] = {
        {'l', 0, TString::kDefaultStart, 2},
        {'l', kSearchBackward, TString::kDefaultStart, 3},
        {'l', kSearchEndOfMatch, TString::kDefaultStart, 3},
        {'L', kSearchIgnoreCase, TString::kDefaultStart, 2},
        {'L', 0, TString::kDefaultStart, -1},
        {'e', kSearchAnchored, 0, -1},
        {'e', kSearchAnchored, 1, 1},
        {0x20AC, 0, TString::kDefaultStart, 5},
        {'o', 0, -1, -1},
    };
    TString text("hello\xE2\x82\xAC");
    // FindChar takes the same flags. The euro sits at character 5 after the five letters. Start -1
    // means index 5, and no 'o' is found from there.
    for (const CharCase& c : chars)
        EXPECT_EQ(text.FindChar(c.codePoint, c.flags, c.start), c.expected)
            << std::hex << c.codePoint << std::dec << " flags " << c.flags.Bits();

    // Returns the first character in the set. From start 5 the next one is the backslash at 7. An
    // empty set matches nothing.
    EXPECT_EQ(TString("path/to\\file").FindFirstOf("\\/"), 4);
    EXPECT_EQ(TString("path/to\\file").FindFirstOf("\\/", 5), 7);
    EXPECT_EQ(TString("abc").FindFirstOf("xyz"), -1);
    EXPECT_EQ(TString("abc").FindFirstOf(""), -1);
    EXPECT_EQ(TString("a\xE2\x82\xAC").FindFirstOf("\xE2\x82\xAC"), 1);
    // An accented character before the match is stepped over whole, and a start after one
    // counts characters, not bytes.
    EXPECT_EQ(TString("\xC3\xA9/x").FindFirstOf("/"), 1);
    EXPECT_EQ(TString("\xC3\xA9/x/").FindFirstOf("/", 2), 3);
}

TEST(TStringTest, Replace)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        TSearchFlags flags;
        const char* expected;
    } cases[] = {
        {"100%% of %%s", "%%", "%", kSearchAll, "100% of %s"},
        {"100%% of %%s", "%%", "%", 0, "100% of %%s"},
        {"aaa", "a", "b", kSearchBackward, "aab"},
        {"aXa", "a", "aa", TSearchFlags(kSearchAll, kSearchBackward), "aaXaa"},
        {"aXa", "a", "aa", kSearchAll, "aaXaa"},
        {"AbAB", "ab", "\xE2\x82\xAC", TSearchFlags(kSearchAll, kSearchIgnoreCase),
         "\xE2\x82\xAC\xE2\x82\xAC"},
        {"abc", "", "x", kSearchAll, "abc"}, // an empty pattern with "all" changes nothing
        {"abc", "", "x", 0, "xabc"},
        {"abc", "z", "x", kSearchAll, "abc"},
        {"", "a", "x", kSearchAll, ""},
    };
    // Without All, only one match is replaced: the first, or with Backward the last. Inserted text
    // is not searched again, so "aXa" with "a"->"aa" ends at "aaXaa" either way. An empty pattern
    // without All inserts at the front.
    for (const Case& c : cases)
    {
        TString s(c.text);
        s.Replace(c.from, c.to, c.flags);
        EXPECT_STREQ(s.CStr(), c.expected) << c.text << " / " << c.from << " -> " << c.to;
        EXPECT_EQ(s.Length(), TString(c.expected).Length()) << c.text;
    }
}

// Bytes from damaged files: each input below once made Replace move a negative byte count
// (the overlong "-") or loop for ever (a search text that starts with NUL).
TEST(TStringTest, ReplaceOfMalformedSearchTextsChangesOnlyWhatMatched)
{
    struct Case
    {
        TString text;
        TString from;
        TSearchFlags flags;
        const char* expected;
    } cases[] = {
        {"a\xE0\x80\xAD"
         "b",
         "-", kSearchIgnoreCase,
         "a\xE0\x80\xAD"
         "b"},
        {"a\xE0\x80\xAD"
         "b-",
         "-", TSearchFlags(kSearchIgnoreCase, kSearchAll, kSearchBackward),
         "a\xE0\x80\xAD"
         "bx"},
        {"kkkkkkkkkkkkk\n", TString("\0h\xFF", 3), TSearchFlags(kSearchIgnoreCase, kSearchAll),
         "kkkkkkkkkkkkk\n"},
        {"kkkkkkkkkkkkk\n", TString("\0h\xFF", 3), kSearchAll, "kkkkkkkkkkkkk\n"},
        // A NUL byte is a character of the search text that no character of a text matches.
        {"abc", TString("\0h\xFF", 3), kSearchIgnoreCase, "abc"},
        {"ABC", TString("b\0z", 3), kSearchIgnoreCase, "ABC"},
    };
    // The overlong bytes in the text never match "-", so only the real '-' at the end is replaced.
    // A pattern holding a NUL matches nothing, and each search ends with the text unchanged.
    for (Case& c : cases)
    {
        c.text.Replace(c.from, "x", c.flags);
        // Compared through ByteLength, since the texts hold raw bytes.
        EXPECT_EQ(std::string(c.text.CStr(), size_t(c.text.ByteLength())), c.expected);
        EXPECT_EQ(c.text.Length(), TString(c.expected).Length()) << c.expected;
    }
}

// An overlong or otherwise malformed sequence reads as 0, like a stray byte: it never passes
// for the character it imitates, in decoding or in any search.
TEST(TStringTest, OverlongAndMalformedSequencesReadAsZero)
{
    const struct
    {
        const char* bytes;
        int codePoint;
    } cases[] = {
        {"\xC0\xAF", 0},         // "/" in two bytes
        {"\xC1\xA4", 0},         // "d" in two bytes
        {"\xE0\x80\xAD", 0},     // "-" in three bytes
        {"\xF0\x80\x80\xAF", 0}, // "/" in four bytes
        {"\xF4\x90\x80\x80", 0}, // above U+10FFFF
        {"\xFC\x8F\xBF\xBF", 0}, // no lead byte above 0xF4 starts a character
        {"\xC3\xC3", 0},         // a lead byte where a continuation belongs
        {"\xC3", 0},             // cut short
        {"\xC2\x80", 0x80},
        {"\xE0\xA0\x80", 0x800},
        {"\xED\xA0\x80", 0xD800}, // a lone surrogate is what the encoder writes for one
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePointFromUtf8(c.bytes), c.codePoint) << c.bytes;

    // Stepping is unchanged: the overlong form is one character.
    const TString name("..\xC0\xAF"
                       "x");
    // "..", the overlong sequence as one character, then "x".
    EXPECT_EQ(name.Length(), 4);
    EXPECT_EQ(name.CharAt(2), 0);
    EXPECT_EQ(name.FindChar('/', 0), -1);
    EXPECT_EQ(name.Find("/", 0), -1);
    EXPECT_EQ(name.Find("/", kSearchIgnoreCase), -1);
    EXPECT_EQ(name.FindFirstOf("/\\"), -1);
    EXPECT_EQ(name.FindFirstOf("\xC1\xA4"), -1); // a malformed member matches nothing
}

TEST(TStringTest, EraseInsertSetAtSubstring)
{
    struct Erase
    {
        int start;
        int count;
        const char* expected;
    } erases[] = {{1, 2, "ad"},   {-1, 5, "abc"}, {4, 1, "abcd"}, {0, -1, ""},
                  {-9, 1, "bcd"}, {1, 0, "abcd"}, {2, 2, "ab"}};
    for (const Erase& e : erases)
    {
        TString s("abcd");
        s.Erase(e.start, e.count);
        EXPECT_STREQ(s.CStr(), e.expected) << e.start << "," << e.count;
        EXPECT_EQ(s.Length(), TString(e.expected).Length());
    }

    struct Insert
    {
        int index;
        const char* expected;
    } inserts[] = {{0, "xabcd"}, {-1, "abcxd"}, {9, "abcdx"}, {2, "abxcd"}, {-9, "xabcd"}};
    for (const Insert& i : inserts)
    {
        TString s("abcd");
        s.Insert(i.index, "x");
        EXPECT_STREQ(s.CStr(), i.expected) << i.index;
        EXPECT_EQ(s.Length(), 5);
    }

    TString s("abc");
    s.SetAt(1, 0xE9);
    EXPECT_EQ(s.Length(), 3);
    // The two-byte character grows the bytes to 4 while the count stays 3.
    EXPECT_EQ(s.ByteLength(), 4);
    EXPECT_STREQ(s.CStr(), "a\xC3\xA9"
                           "c");
    s.SetAt(1, 'b');
    EXPECT_STREQ(s.CStr(), "abc");
    // Writing 0 cuts the text at that index: "abc" becomes "ab".
    s.SetAt(s.Length() - 1, 0);
    EXPECT_STREQ(s.CStr(), "ab");
    // Index 2 equals Length, so the character is appended; index 9 lies beyond and is ignored.
    s.SetAt(2, 0x1F600);
    EXPECT_EQ(s.Length(), 3);
    s.SetAt(9, 'z');
    EXPECT_EQ(s.Length(), 3);
    s.SetAt(0, 0xFFFE); // refused: the character stays
    EXPECT_EQ(s.CharAt(0), 'a');

    TString word("h\xC3\xA9llo");
    struct Sub
    {
        int start;
        int count;
        const char* expected;
    } subs[] = {{-2, -1, "lo"}, {1, 0, ""},  {2, 99, "llo"},        {1, 2, "\xC3\xA9l"},
                {5, -1, ""},    {0, -2, ""}, {0, 5, "h\xC3\xA9llo"}};
    // Start -2 with count -1 takes the last two characters. Counts past the end are clipped. A
    // start equal to Length gives empty text, and count -2 gives empty text too.
    for (const Sub& u : subs)
    {
        TString part = word.Substring(u.start, u.count);
        EXPECT_STREQ(part.CStr(), u.expected) << u.start << "," << u.count;
        EXPECT_EQ(part.Length(), TString(u.expected).Length());
    }
}

TEST(TStringTest, NumbersClampOutOfRangeText)
{
    struct IntCase
    {
        const char* text;
        int start;
        int expected;
    } ints[] = {{"42", 0, 42},
                {"  -17x", 0, -17},
                {"ab12", 2, 12},
                {"x-12", -3, -12},
                {"12", 2, 0},
                {"", 0, 0},
                {"abc", 0, 0},
                {"99999999999", 0, INT_MAX},
                {"-99999999999", 0, INT_MIN},
                {"2147483647", 0, INT_MAX}};
    // Leading spaces are skipped and parsing stops at the first non-digit. The start is a
    // character index, negative from the end: -3 in "x-12" starts at '-'. Out-of-range values
    // clamp to INT_MIN or INT_MAX.
    for (const IntCase& c : ints)
        EXPECT_EQ(TString(c.text).ToInt(c.start), c.expected) << c.text;

    struct UnsignedCase
    {
        const char* text;
        int base;
        unsigned expected;
    } unsigneds[] = {{"42", 10, 42u},
                     {"ff", 16, 255u},
                     {"0x1F", 16, 31u},
                     {"4294967295", 10, UINT_MAX},
                     {"4294967296", 10, UINT_MAX},
                     {"-1", 10, UINT_MAX},
                     {"-5", 10, 0u - 5u},
                     {"99999999999999999999999", 10, UINT_MAX},
                     {"12", 1, 0u}};
    // Base 16 accepts a "0x" prefix. Values above UINT_MAX clamp, "-1" gives UINT_MAX, "-5" gives
    // 0u - 5u, and base 1 gives 0.
    for (const UnsignedCase& c : unsigneds)
        EXPECT_EQ(TString(c.text).ToUnsigned(0, c.base), c.expected) << c.text;

    EXPECT_FLOAT_EQ(TString("1.5").ToFloat(), 1.5f);
    EXPECT_FLOAT_EQ(TString("x2.25").ToFloat(1), 2.25f);
    // Floats beyond the float range clamp to plus or minus FLT_MAX rather than becoming infinite.
    EXPECT_EQ(TString("1e39").ToFloat(), FLT_MAX);
    EXPECT_EQ(TString("-1e39").ToFloat(), -FLT_MAX);
    EXPECT_EQ(TString("1e999").ToFloat(), FLT_MAX);
    EXPECT_EQ(TString("").ToFloat(), 0.0f);
}

TEST(TStringTest, ComparisonAndMapOrder)
{
    EXPECT_LT(TString("a").Compare("b", 0), 0);
    EXPECT_GT(TString("b").Compare("a", 0), 0);
    // Lead byte 0xC3 is above 'z' because bytes compare as unsigned.
    EXPECT_GT(TString("\xC3\xA9").Compare("z", 0), 0); // bytes compare unsigned
    EXPECT_NE(TString("ABC").Compare("abc", 0), 0);
    EXPECT_EQ(TString("ABC").Compare("abc", kSearchIgnoreCase), 0);
    EXPECT_LT(TString().Compare("a", 0), 0);
    EXPECT_GT(TString("a").Compare(TString(), 0), 0);
    EXPECT_TRUE(TString("abc") == "abc");
    EXPECT_FALSE(TString("abc") == "abcd");
    EXPECT_TRUE("abc" == TString("abc"));

    TStringMap map;
    map["b"] = "2";
    map["a"] = "1";
    map["B"] = "3";
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first.CStr());
    // Keys order by byte comparison, so the capital "B" comes before "a".
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_TRUE(map.find("a") != map.end());
    map.erase("a");
    EXPECT_TRUE(map.find("a") == map.end());

    // A registered collation decides every comparison.
    SetCollateFunction([](const char*, const char*, bool) { return 0; });
    EXPECT_EQ(TString("x").Compare("y", 0), 0);
    // Clearing the hook brings back the default comparison for the tests that follow.
    SetCollateFunction(nullptr);
    EXPECT_NE(TString("x").Compare("y", 0), 0);
}

TEST(TStringTest, LowerCaseAndAscii)
{
    TString s("MiXed \xC3\x89");
    TString copy = s;
    s.ToLower();
    // Only ASCII letters are lowered; the accented capital keeps its bytes. The shared copy keeps
    // its original text.
    EXPECT_STREQ(s.CStr(), "mixed \xC3\x89");
    EXPECT_STREQ(copy.CStr(), "MiXed \xC3\x89");
    EXPECT_FALSE(s.IsAscii());
    EXPECT_TRUE(TString("plain").IsAscii());
}

TEST(TStringTest, ByteRangesMayHoldZeroBytes)
{
    const char bytes[] = {'\x1b', 'L', 0, 'x'};
    TString chunk(bytes, 4);
    // The zero byte is kept and counted; the range form does not stop at it.
    EXPECT_EQ(chunk.ByteLength(), 4);
    EXPECT_EQ(memcmp(chunk.CStr(), bytes, 4), 0);
    TString copy = chunk;
    copy.Append("!", 1);
    EXPECT_EQ(copy.ByteLength(), 5);
    EXPECT_EQ(memcmp(copy.CStr(), bytes, 4), 0);
    TString empty(bytes, 0);
    EXPECT_TRUE(empty.IsEmpty());
}

// Inputs from the fuzzer: a part holding a NUL byte or ending in a cut sequence once made a
// joined text's stored count differ from what the walkers see, so SetAt wrote over the
// terminator or moved -1 bytes and ToLower read past the buffer.
TEST(TStringTest, JoinedTextsCountWhatTheWalkersSee)
{
    // A fresh TString over the same bytes gives the count a new walk produces.
    const auto recounted = [](const TString& s)
    { return TString(s.CStr(), s.ByteLength()).Length(); };
    const auto bytes = [](const TString& s)
    { return std::string(s.CStr(), size_t(s.ByteLength())); };

    TString s("\x06\x06\x06\x06"
              "9\x06",
              6);
    // Six bytes inserted as five characters: one two-byte character and four single bytes, so 6 +
    // 5 = 11.
    s.Insert(1, TString("\xD0\xA6\0\x01\0\0", 6));
    EXPECT_EQ(s.Length(), 11); // a NUL byte inside is a character of its own
    // Character 6 is the second 0x06, so the text is cut to six characters. Index 2 (a NUL) and
    // the last NUL then become 0x426. The result is 06, D0 A6, D0 A6, 01, 00, D0 A6: 9 bytes in 6
    // characters.
    s.SetAt(6, 0);
    s.SetAt(2, 0x426);
    s.SetAt(-1, 0x426);
    EXPECT_EQ(bytes(s), std::string("\x06\xD0\xA6\xD0\xA6\x01\0\xD0\xA6", 9));
    EXPECT_EQ(s.Length(), 6);
    EXPECT_EQ(s.Length(), recounted(s));

    const struct
    {
        TString left;
        TString right;
    } cases[] = {
        {"ab\xD0", "cd"},                         // a cut lead takes the next part's first byte
        {"ab\xE2\x82", "\x82x"},                  // ... or its continuation
        {"\xF0", "abc"},                          // a four-byte lead takes three
        {TString("a\0b", 3), "\xF0\x9F\x98\x80"}, // a NUL inside the left part
        {"x", TString("\0\0", 2)},                // NUL bytes on the right
        {"x\xC3\xA9", "\x80\x80"},                // stray continuations after a whole character
        {"\xC3\xA9", "\xE2\x82\xAC"},             // whole characters on both sides
    };
    for (const auto& c : cases)
    {
        const std::string expected = bytes(c.left) + bytes(c.right);
        // whole can differ from the sum of the parts' counts. For "ab\xD0" + "cd", the parts count
        // 3 + 2, but a fresh walk lets the lead byte take 'c', giving 4.
        const int whole = recounted(TString(expected.data(), int(expected.size())));
        c.left.Length();
        c.right.Length(); // both counts known, so a join may add them up
        TString joined = c.left + c.right;
        TString appended = c.left;
        appended += c.right;
        TString inserted = "[]";
        inserted.Insert(1, c.left);
        TString withChar = c.left + 'z';
        for (TString* t : {&joined, &appended})
        {
            EXPECT_EQ(bytes(*t), expected);
            EXPECT_EQ(t->Length(), whole) << expected;
        }
        EXPECT_EQ(inserted.Length(), recounted(inserted)) << expected;
        EXPECT_EQ(withChar.Length(), recounted(withChar)) << expected;
        // Every index up to the count lies inside the bytes: writing at each keeps the count.
        for (TString* t : {&joined, &inserted, &withChar})
        {
            // Every character becomes 0x426, which is two bytes, so after ToLower the byte length
            // must be exactly twice the count. Any index lying past the bytes would break that.
            for (int i = 0; i < t->Length(); ++i)
                t->SetAt(i, 0x426);
            t->ToLower();
            EXPECT_EQ(t->Length(), recounted(*t)) << expected;
            EXPECT_EQ(t->ByteLength(), 2 * t->Length()) << expected;
        }
    }
}
