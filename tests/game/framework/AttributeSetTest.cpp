// "key = value" text: the grammar, the typed getters, merging, and loading an asset file.
#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/framework/kxCAttributeSet.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace TS50;

namespace
{

using Pairs = std::vector<std::pair<const char*, const char*>>;

// Loads the text into a new, empty set, so each case starts with no earlier keys. The byte count
// is passed alongside the pointer.
kxCAttributeSet Parse(const std::string& text)
{
    kxCAttributeSet set;
    kxCAttributeSet::LoadFromText(text.data(), text.size(), &set);
    return set;
}

} // namespace

// The cases fix the grammar. Spaces and tabs vanish from keys and values, even inside quotes,
// which are dropped too. A comma separates pairs as a line feed does. The first value of a
// repeated key is kept. Lines starting with // are skipped, while # is an ordinary key character.
// An empty key or an empty value is allowed, and a carriage return stays in the value.
TEST(AttributeSet, GrammarOfKeyValueText)
{
    struct Case
    {
        const char* text;
        // The total number of keys expected, so skipped lines and repeated keys are seen to add
        // nothing.
        int count;
        Pairs pairs;
    } cases[] = {
        {"speed = 12\n", 1, {{"speed", "12"}}},
        {"speed=12\n", 1, {{"speed", "12"}}},
        {"name = Old Mill\n", 1, {{"name", "OldMill"}}},
        {"my key\t= \"a b\"\n", 1, {{"mykey", "ab"}}},
        {"a = 1, b = 2\n", 2, {{"a", "1"}, {"b", "2"}}},
        {"x = 1\ny = 0\nx = 2\n", 2, {{"x", "1"}, {"y", "0"}}},
        {"// a comment\n\n# size = 4\n", 1, {{"#size", "4"}}},
        {"= lonely\nempty =\n", 2, {{"", "lonely"}, {"empty", ""}}},
        {"w = 3\r\n", 1, {{"w", "3\r"}}},
        // Without a final line feed the text ends the last pair, which is kept.
        {"a = 1\nlast = 7", 2, {{"a", "1"}, {"last", "7"}}},
        {"a = 1\nhalf", 1, {{"a", "1"}}},
        {"tail =", 1, {{"tail", ""}}},
        {"", 0, {}},
    };
    for (const Case& c : cases)
    {
        const kxCAttributeSet set = Parse(c.text);
        EXPECT_EQ(set.GetCount(), c.count) << c.text;
        // Every listed pair must be present with exactly that value. An empty value still counts
        // as present, and so does the empty key.
        for (const auto& [key, value] : c.pairs)
        {
            EXPECT_TRUE(set.Has(key)) << c.text << " / " << key;
            EXPECT_STREQ(set.GetString(key).CStr(), value) << c.text << " / " << key;
        }
    }
}

// Loading into a set that already holds keys does not overwrite them, so width stays 100. Merge
// lets the merged set win on shared keys and leaves keys it lacks, such as name, as they were.
TEST(AttributeSet, LoadingKeepsEarlierValuesAndMergeOverrides)
{
    kxCAttributeSet window;
    window.Set("width", "100");
    window.Set("name", "panel");
    const std::string text = "width = 5\nheight = 7\n";
    kxCAttributeSet::LoadFromText(text.data(), text.size(), &window);
    EXPECT_STREQ(window.GetString("width").CStr(), "100");
    EXPECT_STREQ(window.GetString("height").CStr(), "7");

    kxCAttributeSet style = Parse("width = 300\nfont = serif\n");
    window.Merge(style);
    EXPECT_STREQ(window.GetString("width").CStr(), "300");
    EXPECT_STREQ(window.GetString("font").CStr(), "serif");
    EXPECT_STREQ(window.GetString("name").CStr(), "panel");
    // The second argument is returned for an absent key. Without it the result is empty.
    EXPECT_STREQ(window.GetString("missing", "fallback").CStr(), "fallback");
    EXPECT_STREQ(window.GetString("missing").CStr(), "");
}

// GetInt reads the leading number, after optional space and a sign, and ignores trailing text. An
// absent key, no digits, an empty value or a number beyond int range all give the default 99.
TEST(AttributeSet, GetIntReadsLikeAStringStream)
{
    kxCAttributeSet set;
    struct Case
    {
        const char* value; // null: the key is absent
        int expected;
    } cases[] = {
        {"12abc", 12}, {" -7", -7}, {"+4", 4},           {nullptr, 99},
        {"abc", 99},   {"", 99},    {"99999999999", 99},
    };
    for (const Case& c : cases)
    {
        // A new set for each case, so the absent case really has no key.
        kxCAttributeSet one;
        if (c.value)
            one.Set("k", c.value);
        EXPECT_EQ(one.GetInt("k", 99), c.expected) << (c.value ? c.value : "(absent)");
    }
}

class AttributeSetFile : public gametest::GameFolderTest
{
};

// The file is written under assets/ but loaded as levels/mill.txt, after Index() has been run over
// the folder.
TEST_F(AttributeSetFile, LoadsFromTheAssetSideAndIgnoresAMissingFile)
{
    // The last line has no line feed, so scenes = 3 is kept only because the end of the text
    // closes the pair.
    Write("assets/levels/mill.txt", "music = mill.ogg\nscenes = 3");
    Index();
    std::unique_ptr<kxCAttributeSet> set(kxCAttributeSet::Create());
    kxCAttributeSet::LoadFromFile("levels/mill.txt", set.get());
    EXPECT_STREQ(set->GetString("music").CStr(), "mill.ogg");
    EXPECT_EQ(set->GetInt("scenes", 0), 3);

    // Loading a file that does not exist leaves the set as it was, still holding its two keys.
    kxCAttributeSet::LoadFromFile("levels/none.txt", set.get());
    EXPECT_EQ(set->GetCount(), 2);
}
