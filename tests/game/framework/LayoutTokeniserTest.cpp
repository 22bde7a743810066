// The layout text format: separators, comments, keys and values, the explicit-empty marker,
// includes and style blocks.
#include "FrameworkTestSupport.h"

#include "game/framework/gui/kxCLayoutTokeniser.h"

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Tokens written "key" (bare word) or "key=value", the explicit-empty marker as "<E>", joined
// by "|".
std::string Show(const std::vector<LayoutToken>& tokens)
{
    // The key is written for every token; a bare word has no value, so the loop moves on before an
    // "=" is added.
    std::string out;
    for (const LayoutToken& token : tokens)
    {
        if (!out.empty())
            out += "|";
        out += token.key.CStr();
        if (token.IsBareWord())
            continue;
        out += "=";
        // A value equal to kxCLayoutCursor::kExplicitEmpty prints as "<E>", so the cases can tell
        // an explicit empty value (a quoted "" or a trailing "=") from any real text.
        out += token.value == kxCLayoutCursor::kExplicitEmpty ? "<E>" : token.value.CStr();
    }
    return out;
}

std::string Tokenise(const std::string& text, LayoutStyleTable* styles = nullptr)
{
    std::vector<LayoutToken> tokens;
    // A local table takes the style blocks when the caller passes none, so TokeniseLayout always
    // has a table to file styles into.
    LayoutStyleTable ownStyles;
    // The text goes in as data and size rather than as a C string, so it can hold a zero byte; the
    // last case expects tokenising to stop there ("Panel\0Button" gives only "Panel").
    kxCLayoutTokeniser().TokeniseLayout(tokens, styles ? *styles : ownStyles, text.data(),
                                        text.size());
    return Show(tokens);
}

} // namespace

// Each row pairs a layout text with the Show form of the tokens it must give.
TEST(LayoutTokeniser, TokensOfText)
{
    struct Case
    {
        std::string text;
        const char* tokens;
    } cases[] = {
        {"Panel { name = Logo }", "Panel|{|name=Logo|}"},
        {"xPos 10", "xPos=10"},
        // A minus after a blank starts a word: the number needs the "=".
        {"xPos -10", "xPos|-10"},
        {"xPos = -10", "xPos=-10"},
        {"xPos=-10", "xPos=-10"},
        {"text \"a b # = c\"", "text=a b # = c"},
        {"text = \"\" name = x", "text=<E>|name=x"},
        {"text =", "text=<E>"},
        {"text = \"unterminated", "text=unterminated"},
        // A line end is a blank: "=" at a line end takes the next line's first word.
        {"text =\nPanel\n}", "text=Panel|}"},
        {"Panel{ name = x }", "Panel{|name=x|}"},
        {"Panel {\n# a comment = 3\n}", "Panel|{|}"},
        {"name = x # note\nyPos 2", "name=x|yPos=2"},
        {"#first is a word", "#first|is|a|word"},
        {"na#me = 1", "na#me=1"},
        {"\xEF\xBB\xBFPanel", "Panel"},
        {"a\xC3\xA9"
         "b",
         "a|b"},
        {"= 5 Panel", "Panel"},
        {"  \n\t ", ""},
        {std::string("Panel\0Button", 12), "Panel"},
    };
    // The text is printed with a failure so the failing row can be found among the cases.
    for (const Case& c : cases)
        EXPECT_EQ(Tokenise(c.text), c.tokens) << "text: " << c.text;
}

TEST(LayoutTokeniser, QuotedBytesAboveAsciiAreCharactersOfTheirOwn)
{
    std::vector<LayoutToken> tokens;
    LayoutStyleTable styles;
    const std::string text = "text = \"\xC3\xA9\"";
    kxCLayoutTokeniser().TokeniseLayout(tokens, styles, text.data(), text.size());
    ASSERT_EQ(tokens.size(), 1u);
    // The two quoted bytes stay two characters: the length is 2 and the first character is the raw
    // first byte, not one combined character.
    EXPECT_EQ(tokens[0].value.Length(), 2);
    EXPECT_EQ(tokens[0].value.CharAt(0), 0xC3);
}

TEST(LayoutTokeniser, StyleBlocksAreFiledNotListed)
{
    LayoutStyleTable styles;
    // Style blocks give no tokens, so the whole text tokenises to an empty string while the table
    // is filled.
    EXPECT_EQ(Tokenise("styleDefine = Big { width = 300 text = \"\" flag }\n"
                       "styleDefine \"Big\" { width = 1 }\n"
                       "styleDefine = Open { height 5",
                       &styles),
              "");
    // Two entries: the second "Big" adds no new name, and the unclosed "Open" block is still
    // filed.
    ASSERT_EQ(styles.size(), 2u);
    const kxCAttributeSet& big = *styles.at("Big");
    EXPECT_EQ(big.GetInt("width", 0), 300); // the second definition does not replace the first
    EXPECT_EQ(big.GetString("text"), "\x07");
    // A bare word inside a block is filed as a key that is present, and the block's own brace is
    // not filed as a key.
    EXPECT_TRUE(big.Has("flag"));
    EXPECT_FALSE(big.Has("{"));
    EXPECT_EQ(styles.at("Open")->GetInt("height", 0), 5); // a missing "}" ends at the text's end
}

class LayoutIncludeTest : public frameworktest::FolderTest
{
};

TEST_F(LayoutIncludeTest, IncludesNestAndCyclesAreCut)
{
    // a.txt includes b.txt, which includes a.txt again; that second include of a.txt is the cycle
    // that is cut and logged.
    Write("assets/gui/a.txt", "include = gui/b.txt\nname = A");
    Write("assets/gui/b.txt", "styleDefine = S { x 1 }\ninclude \"gui/a.txt\"\nname = B");
    Write("assets/gui/deep.txt", "include = gui/deep2.txt");
    // deep2 to deep19 each add one token and include the next file; deep20 is never written, so
    // the chain stops at the depth limit and not at a missing file.
    for (int i = 2; i < 20; ++i)
        Write("assets/gui/deep" + std::to_string(i) + ".txt",
              "d" + std::to_string(i) + " = 1 include = gui/deep" + std::to_string(i + 1) + ".txt");
    Index();

    std::vector<LayoutToken> tokens;
    LayoutStyleTable styles;
    kxCLayoutTokeniser tokeniser;
    ASSERT_TRUE(tokeniser.TokeniseFile("gui/a.txt", tokens, styles));
    // B's name comes first: an included file's tokens stand where its include was, before A's own
    // name.
    EXPECT_EQ(Show(tokens), "name=B|name=A");
    // A style defined in an included file goes into the same table as the top file's styles.
    EXPECT_EQ(styles.count("S"), 1u);
    EXPECT_NE(LogText().find("Layout include cycle: gui/a.txt"), std::string::npos);

    // Only the tokens are cleared; the style table carries over into the next TokeniseFile call.
    tokens.clear();
    ASSERT_TRUE(tokeniser.TokeniseFile("gui/deep.txt", tokens, styles));
    EXPECT_EQ(tokens.size(), static_cast<size_t>(kxCLayoutTokeniser::kMaxIncludeDepth));
    EXPECT_NE(LogText().find("Layout includes nested too deep"), std::string::npos);

    // A file that cannot be opened makes TokeniseFile return false and logs its name.
    EXPECT_FALSE(tokeniser.TokeniseFile("gui/missing.txt", tokens, styles));
    EXPECT_NE(LogText().find("Cannot open layout file: gui/missing.txt"), std::string::npos);
}
