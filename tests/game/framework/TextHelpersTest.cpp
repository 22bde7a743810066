// The type-id hash, the text helpers of the save readers, the conversions and key tracks.
#include "game/framework/TextHelpers.h"
#include "game/framework/KeyTrack.h"

#include <gtest/gtest.h>

using namespace TS50;

TEST(TextHelpers, HashStringIsDjb2OverSignedBytes)
{
    EXPECT_EQ(HashString(""), 5381u);
    // 5381 * 33 = 177573, plus 97 for "a", gives 177670; the empty string leaves the start value
    // 5381 untouched.
    EXPECT_EQ(HashString("a"), 177670u);
    EXPECT_EQ(HashString("kxCSpriteComponent"), 4186332533u);
    // 0xE9 adds -23, not 233.
    EXPECT_EQ(HashString("\xE9"), 5381u * 33u - 23u);
    // The signed byte carries through after other bytes too: the hash of the prefix times 33, then
    // -23 for the byte.
    EXPECT_EQ(HashString("x\xE9"), HashString("x") * 33u - 23u);
}

TEST(TextHelpers, ReadTokenTakesTheFrontOfTheStream)
{
    struct Case
    {
        const char* delimiter;
        const char* stream;
        const char* token;
        const char* rest;
    } cases[] = {
        {"\n", "12\nabc", "12", "abc"},
        {"\n", "\n", "", ""},
        {"*ENT*\n", "1\n2\n*ENT*\n3\n*ENT*\n", "1\n2\n", "3\n*ENT*\n"},
        // No delimiter: the whole stream, which is then empty so that reading loops end.
        {"\n", "abc", "abc", ""},
        {"", "abc", "abc", ""},
    };
    // Each case works on a fresh copy of its stream, because ReadToken cuts the token and its
    // delimiter off the front of the stream it is given.
    for (const Case& c : cases)
    {
        TString stream(c.stream);
        // The delimiter goes into neither the token nor the rest. A delimiter of several
        // characters matches only as a whole, so the newlines before it stay in the token.
        EXPECT_STREQ(ReadToken(c.delimiter, stream).CStr(), c.token) << c.stream;
        EXPECT_STREQ(stream.CStr(), c.rest) << c.stream;
    }
}

TEST(TextHelpers, SearchReplaceAndConversions)
{
    EXPECT_EQ(FindSubstring(TString("ACT2_door"), "ACT"), 0);
    EXPECT_EQ(FindSubstring(TString("door"), "ACT"), -1);
    // Matching is case-sensitive, and a miss gives -1 rather than an index.
    EXPECT_EQ(FindSubstring(TString("the act"), TString("ACT")), -1);
    TString name("old mill");
    ReplaceAll(name, " ", "_");
    EXPECT_STREQ(name.CStr(), "old_mill");

    EXPECT_STREQ(IntToString(-42).CStr(), "-42");
    EXPECT_EQ(IntToStdString(-7), "-7");
    EXPECT_EQ(UIntToStdString(4186332533u), "4186332533");
    // Leading spaces are skipped and reading stops at the first non-digit; text that holds no
    // number gives 0, as it does for ParseDouble.
    EXPECT_EQ(StdStringToInt("  -15x"), -15);
    EXPECT_EQ(StdStringToInt("abc"), 0);
    EXPECT_DOUBLE_EQ(ParseDouble("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(ParseDouble("pear"), 0.0);
    EXPECT_DOUBLE_EQ(ParseDouble(""), 0.0);
}

TEST(TextHelpers, KeyTrackInterpolatesAndFoldsTime)
{
    KeyTrack track;
    track.Add(0, 1.0f);
    track.Add(75, 0.0f);
    struct Case
    {
        unsigned time;
        float value;
    } cases[] = {
        {0, 1.0f}, {37, 1.0f - 37.0f / 75.0f}, {75, 1.0f}, {150 + 37, 1.0f - 37.0f / 75.0f}};
    // Time 75 gives the first key's value again and 187 gives the same value as 37. This fits time
    // folding over the span up to the last key: 187 - 2 * 75 = 37.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EvaluateKeyTrack(track, c.time), c.value) << c.time;

    // Before the first key: the first key's value.
    KeyTrack late;
    late.Add(20, 5.0f);
    late.Add(40, 9.0f);
    EXPECT_FLOAT_EQ(EvaluateKeyTrack(late, 10), 5.0f);
    // 30 lies halfway from 20 to 40, so the value is 5 + (9 - 5) / 2 = 7; a track with no keys
    // gives 0.
    EXPECT_FLOAT_EQ(EvaluateKeyTrack(late, 30), 7.0f);
    EXPECT_FLOAT_EQ(EvaluateKeyTrack(KeyTrack(), 30), 0.0f);
}
