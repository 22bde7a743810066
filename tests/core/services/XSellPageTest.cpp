// The cross-sell page file: what reaches the window from a whole page, from a page with
// fields missing, and from links the desktop must not be handed.
#include "tests/core/services/ServicesTestSupport.h"

#include "core/services/TXSellPage.h"

using namespace TS50;

namespace
{

class XSellPageTest : public ServicesTest
{
protected:
    // Writes the text to the user folder's xsell.xml and reads it back through the "user:" name,
    // so each test controls the whole file; returns what ReadXSellPage returns.
    bool Read(const std::string& xml, TXSellPage& page)
    {
        WriteDisk(UserFile("xsell.xml"), xml);
        return ReadXSellPage("user:xsell.xml", page);
    }
};

// Wraps every game's link as "[link]" and separates them with single spaces. An empty link still
// shows as "[]", so a dropped link keeps its place: three games with the middle link dropped give
// "[a] [] [c]".
std::string GameLinks(const TXSellPage& page)
{
    std::string links;
    for (const TXSellGame& game : page.games)
        links += std::string(links.empty() ? "" : " ") + "[" + game.link.CStr() + "]";
    return links;
}

TEST_F(XSellPageTest, AWholePageGivesItsGamesSiteAndCentreTexts)
{
    TXSellPage page;
    ASSERT_TRUE(Read(R"(<?xml version="1.0"?>
<xsell>
  <gameinfo description="First &amp; best" linktext="Play" color="1f7a3a" link="https://a.example/1"/>
  <gameinfo description="Second" linktext="" color="ABCDEF" link="HTTP://b.example/2?x=1&amp;y=2"/>
  <sitelink link="https://site.example/"/>
  <centertext text1="More games" text2="  spaced  "/>
</xsell>)",
                     page))
        << LogText();
    EXPECT_TRUE(page.hasRoot);
    ASSERT_EQ(page.games.size(), 2u);
    // The &amp; entity arrives as a plain ampersand, in descriptions as well as inside links.
    EXPECT_STREQ(page.games[0].description.CStr(), "First & best");
    EXPECT_STREQ(page.games[0].linkText.CStr(), "Play");
    // Colours keep the case they were written in, lower or upper.
    EXPECT_STREQ(page.games[0].color.CStr(), "1f7a3a");
    EXPECT_STREQ(page.games[1].color.CStr(), "ABCDEF");
    EXPECT_EQ(GameLinks(page), "[https://a.example/1] [HTTP://b.example/2?x=1&y=2]");
    EXPECT_TRUE(page.hasSiteLink);
    EXPECT_STREQ(page.siteLink.CStr(), "https://site.example/");
    EXPECT_TRUE(page.hasCenterText);
    EXPECT_STREQ(page.centerText1.CStr(), "More games");
    // Centre texts keep their leading and trailing spaces.
    EXPECT_STREQ(page.centerText2.CStr(), "  spaced  ");
}

TEST_F(XSellPageTest, MissingFieldsAreEmptyAndAColourThatIsNotSixHexDigitsIsTheDefault)
{
    TXSellPage page;
    // None of the colours here is six hex digits: one has a leading '#', one contains 'g', one has
    // four digits. The first game has no colour at all, so every game should come out with the
    // default "003cff".
    ASSERT_TRUE(Read("<xsell><gameinfo/><gameinfo color=\"#003cff\"/><gameinfo color=\"12345g\"/>"
                     "<gameinfo color=\"1234\"/></xsell>",
                     page));
    ASSERT_EQ(page.games.size(), 4u);
    for (const TXSellGame& game : page.games)
    {
        EXPECT_TRUE(game.description.IsEmpty());
        EXPECT_TRUE(game.linkText.IsEmpty());
        EXPECT_TRUE(game.link.IsEmpty());
        EXPECT_STREQ(game.color.CStr(), "003cff");
    }
    EXPECT_FALSE(page.hasSiteLink);
    EXPECT_FALSE(page.hasCenterText);
}

TEST_F(XSellPageTest, LinksThatAreNotPlainWebAddressesAreDropped)
{
    TXSellPage page;
    ASSERT_TRUE(Read(R"xml(<xsell>
  <gameinfo link="javascript:alert(1)"/>
  <gameinfo link="file:///etc/passwd"/>
  <gameinfo link="https://a.example/with blank"/>
  <gameinfo link="https://a.example/&#10;next"/>
  <gameinfo link="http://"/>
  <gameinfo link="--help"/>
  <gameinfo link="https://kept.example/"/>
  <sitelink link="mailto:someone@example.org"/>
</xsell>)xml",
                     page));
    // Each dropped link leaves an empty entry in its place; only the seventh game's plain https
    // address survives.
    EXPECT_EQ(GameLinks(page), "[] [] [] [] [] [] [https://kept.example/]");
    EXPECT_FALSE(page.hasSiteLink) << "a site link that cannot be opened counts as none";
    // Games are counted from 1 in the log, so the first game is "game 1".
    EXPECT_NE(LogText().find("the link of game 1 is not a web address"), std::string::npos);
    EXPECT_NE(LogText().find("the link of the site is not a web address"), std::string::npos);
}

TEST_F(XSellPageTest, OnlyEightGamesFitThePage)
{
    std::string xml = "<xsell>";
    for (int i = 1; i <= 11; ++i)
        xml += "<gameinfo description=\"game " + std::to_string(i) + "\"/>";
    TXSellPage page;
    ASSERT_TRUE(Read(xml + "</xsell>", page));
    // Eleven games are offered and the first eight are kept in order, so the last one kept is
    // "game 8". The log counts 11 − 8 = 3 skipped.
    ASSERT_EQ(page.games.size(), size_t(TXSellPage::kMaxGames));
    EXPECT_STREQ(page.games.back().description.CStr(), "game 8");
    EXPECT_NE(LogText().find("3 games past the first 8 are skipped"), std::string::npos);
}

TEST_F(XSellPageTest, AFileThatIsNoPageGivesNoGames)
{
    const struct
    {
        const char* what;
        const char* xml; // null: no file
    } cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"not XML", "<xsell><gameinfo"},
        {"another root", "<page><gameinfo description=\"x\"/></page>"},
    };
    for (const auto& c : cases)
    {
        // Removes the file so the missing-file case really finds none; the other cases write it
        // again through Read.
        std::filesystem::remove(UserFile("xsell.xml"));
        TXSellPage page;
        // Two stale games are put in first, so an empty list afterwards shows that a failed read
        // clears the games rather than leaving them.
        page.games.resize(2);
        // The missing-file case calls ReadXSellPage directly, since Read would write a file first.
        const bool read = c.xml ? Read(c.xml, page) : ReadXSellPage("user:xsell.xml", page);
        EXPECT_FALSE(read) << c.what;
        EXPECT_FALSE(page.hasRoot) << c.what;
        EXPECT_TRUE(page.games.empty()) << c.what;
    }
}

} // namespace
