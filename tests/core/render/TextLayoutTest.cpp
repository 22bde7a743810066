#include "core/render/text/TFontCache.h"
#include "core/render/text/TTextGraphic.h"
#include "tests/core/files/FilesTestSupport.h"
#include "tools/mvecfont/MvecWriter.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

using cvtools::MvecGlyph;
using cvtools::MvecProgram;

// A glyph whose ink is the box (whole font units, y down) with its advance.
MvecGlyph Glyph(uint32_t code, int x0, int y0, int x1, int y1, int advance)
{
    MvecGlyph glyph;
    glyph.code = code;
    glyph.xMin = x0 * 128;
    glyph.yMin = y0 * 128;
    glyph.xMax = x1 * 128;
    glyph.yMax = y1 * 128;
    glyph.advance = advance * 128;
    glyph.program = x1 > x0 ? MvecProgram().Box(x0 * 128, y0 * 128, x1 * 128, y1 * 128).End().bytes
                            : MvecProgram().End().bytes;
    return glyph;
}

// The text font: ascent 6, descent 2, so at size 10 one font unit is one pixel (4 quarter
// pixels) and the baseline lies 7.5 pixels below the line top. "a" is 5 pixels wide, the first
// glyph of a line 1 more.
std::string LayoutFont()
{
    return cvtools::BuildMvec({Glyph(' ', 0, 0, 0, 0, 3), Glyph('<', 0, -4, 3, -1, 4),
                               Glyph('W', 0, -6, 6, 0, 6), Glyph('\\', 0, -6, 3, 0, 3),
                               Glyph('a', 0, -4, 4, 0, 5), Glyph('g', 0, -4, 4, 2, 5),
                               Glyph('i', 1, -6, 2, 0, 3), Glyph(0xAD, 0, -3, 3, -2, 3)});
}

// The default font has a "Z" the text font lacks.
std::string DefaultFont()
{
    return cvtools::BuildMvec({Glyph('W', 0, -8, 8, 0, 8), Glyph('Z', 0, -8, 5, 0, 6)});
}

class TextLayoutTest : public FilesTest
{
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        Write("assets/fonts/layout.mvec", LayoutFont());
        Write("assets/fonts/default.mvec", DefaultFont());
        InitFileSystem();
    }
    void TearDown() override
    {
        TFontCache::Instance().Clear();
        FilesTest::TearDown();
    }

    static std::unique_ptr<TTextGraphic> Make(const char* text, int width = 100, int flags = 0,
                                              int height = 100)
    {
        return TTextGraphic::Create(text, width, height, flags, "fonts/layout.mvec", 10,
                                    TColor(1, 1, 1, 1));
    }

    // The characters each line's runs cover, a soft hyphen shown as "-".
    static std::vector<std::string> Lines(const TTextGraphic& graphic)
    {
        const TString& text = graphic.GetText();
        std::vector<std::string> out;
        for (const auto& line : graphic.GetLines())
        {
            std::string chars;
            for (const TTextRun& run : line->runs)
                for (int i = run.start; i <= run.end; ++i)
                {
                    const int c = text.CharAt(i);
                    chars += c == 0xAD ? '-' : char(c);
                }
            out.push_back(chars);
        }
        return out;
    }

    // The runs that hold characters, over all lines.
    static std::vector<TTextRun> Runs(const TTextGraphic& graphic)
    {
        std::vector<TTextRun> out;
        for (const auto& line : graphic.GetLines())
            for (const TTextRun& run : line->runs)
                if (run.start <= run.end)
                    out.push_back(run);
        return out;
    }
};

TEST_F(TextLayoutTest, Wrapping)
{
    struct Case
    {
        const char* text;
        int width, flags;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaa aaa", 17, 0, {"aaa", "aaa"}},
        {"aaaaaa", 17, 0, {"aaa", "aaa"}},        // no blank: broken at the edge
        {"aa", 1, 0, {"a", "a"}},                 // at least one character a line
        {" aaaa", 17, 0, {" aa", "aa"}},          // a leading blank is no break
        {"aaa aaa aaa", 17, 16, {"aaa aaa aaa"}}, // no wrapping
        {"aa\xC2\xAD"
         "aaaa",
         17,
         0,
         {"aa-", "aaa", "a"}}, // the hyphen shows where the line breaks
        {"aa\xC2\xAD"
         "a",
         100,
         0,
         {"aaa"}}, // and only there
        {"aa <b>aaaa", 17, 0, {"aa", "aaa", "a"}},
        {"aaa<br>", 100, 0, {"aaa"}}, // a trailing break adds no line
        {"aaa\n", 100, 0, {"aaa"}},
        {"aaa\n\naaa", 100, 0, {"aaa", "", "aaa"}},
        {"", 100, 0, {}},
        {"a<x>a<bold>a", 100, 0, {"aaa"}},    // unknown tags are swallowed
        {"a\\<b>a\\", 100, 0, {"a\\<b>a\\"}}, // escapes stay in the runs
        {"a<b", 100, 0, {"a<b"}},
    };
    for (const Case& c : cases)
    {
        auto graphic = Make(c.text, c.width, c.flags);
        EXPECT_EQ(Lines(*graphic), c.lines) << c.text;
    }
}

// A malformed lead byte takes the bytes it announces, as the string's own indexing does: the
// runs cover exactly the string's characters and never index past them.
TEST_F(TextLayoutTest, MalformedUtf8IsCountedAsTheStringCountsIt)
{
    const char* const texts[] = {"a\xC3"
                                 "a",
                                 "\xE2\x82"
                                 "aa",
                                 "\xF0"
                                 "aaaa",
                                 "a\x80\x80"
                                 "a",
                                 "aa\xC3"};
    for (const char* text : texts)
    {
        auto graphic = Make(text);
        const int length = graphic->GetText().Length();
        int covered = 0;
        for (const TTextRun& run : Runs(*graphic))
        {
            EXPECT_LT(run.end, length) << text;
            covered += run.end - run.start + 1;
        }
        EXPECT_EQ(covered, length) << text;
    }
}

TEST_F(TextLayoutTest, StyleTags)
{
    auto graphic = Make("a<b>a</b><i>a</i><u>a</u>a<cursor>a");
    const std::vector<TTextRun> runs = Runs(*graphic);
    ASSERT_EQ(runs.size(), 6u);
    const int bold[] = {0, 1, 0, 0, 0, 0}, italic[] = {0, 0, 1, 0, 0, 0},
              underline[] = {0, 0, 0, 1, 0, 0}, cursor[] = {0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].bold, bold[i]) << i;
        EXPECT_EQ(runs[i].italic, italic[i]) << i;
        EXPECT_EQ(runs[i].underline, underline[i]) << i;
        EXPECT_EQ(runs[i].cursor, cursor[i]) << i;
    }

    // Font: eight digits are RRGGBBAA, with a number sign the low 24 bits are the colour.
    graphic->SetText("<font size='20' color='ff000080' face='fonts/default.mvec'>Z</font>"
                     "<font color='#ff000080'>a</font>a");
    const std::vector<TTextRun> fonts = Runs(*graphic);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].size, 20);
    EXPECT_EQ(fonts[0].font, TFontCache::Instance().GetFont("fonts/default.mvec"));
    EXPECT_EQ(fonts[0].color, TColor(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(fonts[1].color, TColor(0, 0, 128 / 255.0f, 1));
    EXPECT_EQ(fonts[1].size, 10);
    EXPECT_EQ(fonts[2].color, TColor(1, 1, 1, 1));
    EXPECT_EQ(fonts[2].font, TFontCache::Instance().GetFont("fonts/layout.mvec"));
    EXPECT_EQ(graphic->GetLines()[0]->height, 20);

    // Outline: a wide track makes the line taller by twice the outline.
    graphic->SetText("<outline color='00ff00' track='wide' size='3'>a</outline><outline>a");
    const std::vector<TTextRun> outlined = Runs(*graphic);
    ASSERT_EQ(outlined.size(), 2u);
    EXPECT_EQ(outlined[0].outlineSize, 3.0f);
    EXPECT_EQ(outlined[0].outlineTrack, 1);
    EXPECT_EQ(outlined[0].outlineColor, TColor(0, 1, 0, 1));
    EXPECT_EQ(outlined[1].outlineSize, 2.0f);
    EXPECT_EQ(outlined[1].outlineTrack, 0);
    EXPECT_EQ(outlined[1].outlineColor, TColor());
    EXPECT_EQ(graphic->GetLines()[0]->outline, 3.0f);
    EXPECT_EQ(graphic->GetLines()[0]->height, 16);

    // Links take their own colour, or the font's.
    graphic->SetText("<a id='go' color='0000ff'>a</a>a<a id=\"x\">a");
    const std::vector<TTextRun> links = Runs(*graphic);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].linkId, "go");
    EXPECT_EQ(links[0].linkColor, TColor(0, 0, 1, 1));
    EXPECT_EQ(links[1].linkId, "");
    EXPECT_EQ(links[2].linkId, "x");
    EXPECT_EQ(links[2].linkColor, TColor(1, 1, 1, 1));

    // A tab moves the next run; a padded break makes its line taller.
    graphic->SetText("a<tab pos='20'>a<br pad='6'>a");
    const std::vector<TTextRun> tabs = Runs(*graphic);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].tabPosition, 80);
    EXPECT_EQ(tabs[1].left, 20);
    ASSERT_EQ(graphic->GetLineCount(), 2);
    EXPECT_EQ(graphic->GetLines()[0]->height, 16);
    EXPECT_EQ(graphic->GetLines()[1]->height, 10);

    // Pads at the ends of the int range add up within bounds instead of overflowing.
    graphic->SetText("a<br pad='2147483647'><br pad='2147483647'>a<br pad='-2147483648'>a");
    ASSERT_EQ(graphic->GetLineCount(), 4);
    EXPECT_EQ(graphic->GetLines()[0]->height, 10 + 65536);
    EXPECT_EQ(graphic->GetLines()[2]->height, 10 - 65536);
}

TEST_F(TextLayoutTest, MissingCharactersComeFromTheDefaultFont)
{
    // "Z" only in the default font, "Q" in no font: it takes no space.
    auto graphic = Make("aZaQa");
    const std::vector<TTextRun> runs = Runs(*graphic);
    ASSERT_EQ(runs.size(), 3u);
    TFontCache& cache = TFontCache::Instance();
    EXPECT_EQ(runs[0].font, cache.GetFont("fonts/layout.mvec"));
    EXPECT_EQ(runs[1].font, cache.GetFont("fonts/default.mvec"));
    EXPECT_EQ(runs[1].requestedFont, cache.GetFont("fonts/layout.mvec"));
    EXPECT_EQ(runs[2].font, cache.GetFont("fonts/layout.mvec"));
    EXPECT_EQ(runs[2].requestedFont, nullptr);
    EXPECT_EQ(runs[2].right, 22);

    EXPECT_TRUE(FontHasGlyph(*graphic, 'a', false));
    EXPECT_FALSE(FontHasGlyph(*graphic, 'Z', false));
    EXPECT_TRUE(FontHasGlyph(*graphic, 'Z', true)); // the built-in font has it
    EXPECT_FALSE(FontHasGlyph(*graphic, 0x10FFFF, true));
}

TEST_F(TextLayoutTest, Alignment)
{
    struct Case
    {
        const char* text;
        int flags;
        std::vector<int> anchors;
        std::vector<float> offsets;
    };
    // "aaa" is 16 pixels wide; a line start moves by half a pixel, and by one more when it
    // has a glyph. An alignment tag acts from the line after its own.
    const Case cases[] = {
        {"<center>aaa<br>aaa</center>aaa", 0, {0, 50, 50, 0}, {0.5f, -6.5f, -6.5f, 1.5f}},
        {"<right>aaa", 0, {0, 99}, {0.5f, -14.5f}},
        {"aaa", TTextGraphic::kCenter, {50}, {-6.5f}},
        {"aaa<left>aaa", TTextGraphic::kRight, {99, 0}, {-14.5f, 1.5f}},
    };
    for (const Case& c : cases)
    {
        auto graphic = Make(c.text, 100, c.flags);
        std::vector<int> anchors;
        std::vector<float> offsets;
        for (const auto& line : graphic->GetLines())
        {
            anchors.push_back(line->anchorX);
            offsets.push_back(line->offsetX);
        }
        EXPECT_EQ(anchors, c.anchors) << c.text;
        EXPECT_EQ(offsets, c.offsets) << c.text;
    }

    auto middle = Make("a<br>a", 100, TTextGraphic::kMiddle);
    EXPECT_EQ(middle->GetTop(), 50);
    EXPECT_EQ(middle->GetVerticalOffset(), -10.0f);
    EXPECT_EQ(middle->GetBottom(), 20);
    auto bottom = Make("a<br>a", 100, TTextGraphic::kBottom);
    EXPECT_EQ(bottom->GetTop(), 100);
    EXPECT_EQ(bottom->GetVerticalOffset(), -20.0f);
}

TEST_F(TextLayoutTest, StacksDeeperThanTheirEntriesStayBalanced)
{
    std::string text;
    for (int depth = 1; depth <= 40; ++depth)
        text += "<font size='" + std::to_string(10 + depth) + "'><center>a";
    for (int depth = 39; depth >= 0; --depth)
        text += "</font></center>a";
    auto graphic = Make(text.c_str());
    const std::vector<TTextRun> runs = Runs(*graphic);
    ASSERT_EQ(runs.size(), 80u);
    EXPECT_EQ(runs[39].size, 50); // beyond the last entry, the last entry is rewritten
    EXPECT_EQ(runs[40 + 9].size, 10 + 30);
    EXPECT_EQ(runs.back().size, 10);
    // Alignment is back to the text's own once every push is popped.
    EXPECT_EQ(graphic->GetLines().back()->anchorX, 0);
    EXPECT_EQ(graphic->GetLines()[40]->anchorX, 50);
}

TEST_F(TextLayoutTest, HitTestsBoundsAndScrolling)
{
    // Line 0: "aaa" 1.5..17.5 links "one", the blank to 20.5, "aaa" to 35.5 links "two".
    auto graphic = Make("<a id='one'>aaa</a> <a id='two'>aaa</a><br>a");
    const struct
    {
        float x, y;
        const char* link;
    } points[] = {{2, 5, "one"}, {17, 0, "one"}, {18, 5, ""}, {21, 9.9f, "two"},
                  {36, 5, ""},   {1, 5, ""},     {2, 15, ""}, {2, -1, ""}};
    for (const auto& point : points)
        EXPECT_EQ(graphic->GetLinkAt(TVec2(point.x, point.y)), point.link)
            << point.x << "," << point.y;
    graphic->SetLineSpacing(4);
    EXPECT_EQ(graphic->GetLinkAt(TVec2(2, -1)), "one");

    const TVec2 over(2, 5);
    EXPECT_TRUE(graphic->UpdateHoverLink(&over));
    EXPECT_EQ(graphic->GetHoverLink(), "one");
    EXPECT_FALSE(graphic->UpdateHoverLink(&over));
    EXPECT_TRUE(graphic->UpdateHoverLink(nullptr));
    EXPECT_EQ(graphic->GetHoverLink(), "");

    TRect bounds;
    auto two = Make("aaa<br>aaaaa");
    two->GetTextBounds(bounds, 1.0f);
    EXPECT_EQ(bounds, TRect(1, 0, 27, 20));
    two->GetTextBounds(bounds, 2.0f);
    EXPECT_EQ(bounds, TRect(3, 0, 55, 40));
    two->firstLine = 1;
    two->GetTextBounds(bounds, 1.0f);
    EXPECT_EQ(bounds.right, 27);
    auto empty = Make("");
    empty->GetTextBounds(bounds, 1.0f);
    EXPECT_EQ(bounds, TRect(0, 0, 0, 0));
    EXPECT_EQ(empty->GetLineCount(), 0);

    // Five lines of 10 in a box of 25: from line 3 on the last lines fill it.
    auto five = Make("a<br>a<br>a<br>a<br>a", 100, 0, 25);
    EXPECT_EQ(five->GetScrollEndLine(1.0f), 3);
    EXPECT_EQ(five->CountLinesFittingFromEnd(0.5f), 0);
    five->SetLineSpacing(5);
    EXPECT_EQ(five->GetScrollEndLine(1.0f), 4);
    EXPECT_EQ(empty->GetScrollEndLine(1.0f), 0);
}

} // namespace
} // namespace TS50
