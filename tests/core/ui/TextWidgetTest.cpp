// Text windows from descriptions: fonts, labels, alignment, scrolling and links.
#include "WidgetSupport.h"

#include "core/render/text/TTextGraphic.h"
#include "core/ui/TButton.h"
#include "core/ui/TText.h"

using namespace TS50;

namespace
{

class TextWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        mDialog = Push("dialog", 400, 300);
    }

    // A point over the link of that id, searched over the box; (-1, -1) when there is none.
    static TPoint FindLink(TText* text, const char* id)
    {
        // Scans the box row by row, so it returns the topmost, then leftmost, point over the link.
        for (int y = 0; y < text->GetHeight(); ++y)
            for (int x = 0; x < text->GetWidth(); ++x)
                if (text->GetGraphic()->GetLinkAt(TVec2(float(x), float(y))) == id)
                    return TPoint{x, y};
        return TPoint{-1, -1};
    }

    TestModal* mDialog = nullptr;
};

} // namespace

TEST_F(TextWidgetTest, DescriptionGivesFontBoxAndAlignment)
{
    auto* text = Make<TText>(mDialog, "{ name = 't', x = 10, y = 20, w = 200, h = 40, "
                                      "label = 'Hi' }");
    // right = 10 + 200 = 210 and bottom = 20 + 40 = 60.
    EXPECT_EQ(text->GetRect(), TRect(10, 20, 210, 60));
    ASSERT_NE(text->GetGraphic(), nullptr);
    // With no font key, the graphic takes this font at size 16. A size of 0 in the font table
    // gives 12 instead.
    EXPECT_EQ(text->GetGraphic()->GetFontName(), "__DEFAULT");
    EXPECT_EQ(text->GetGraphic()->GetFontSize(), 16);
    EXPECT_EQ(text->GetText(), "Hi");
    EXPECT_EQ(Make<TText>(mDialog, "{ w = 10, h = 10, font = { '__DEFAULT', 0 } }")
                  ->GetGraphic()
                  ->GetFontSize(),
              12);

    // Left, centre and right lines are anchored at the start, middle and end of the box.
    struct TCase
    {
        const char* flags;
        int anchor;
    };
    // Flags 0, 1 and 2 anchor a line at x 0, at 200 / 2 = 100, and at 199, the last column of the
    // 200-wide box.
    for (const TCase& c : {TCase{"0", 0}, TCase{"1", 100}, TCase{"2", 199}})
    {
        auto* aligned = Make<TText>(
            mDialog, std::string("{ w = 200, h = 40, label = 'ab', flags = ") + c.flags + " }");
        ASSERT_EQ(aligned->GetGraphic()->GetLineCount(), 1);
        EXPECT_EQ(aligned->GetGraphic()->GetLines()[0]->anchorX, c.anchor) << c.flags;
    }
}

TEST_F(TextWidgetTest, LabelsWithTheStringTableInUse)
{
    mManager->SetUseStringTable(true);
    struct TCase
    {
        const char* label;
        const char* shown;
    };
    // With the string table in use, "#Score" shows as "Score" and a lone "#" as empty text. A
    // label without '#' stays as written.
    const TCase cases[] = {{"#Score", "Score"}, {"#", ""}, {"12.5", "12.5"}};
    for (const TCase& c : cases)
    {
        auto* text =
            Make<TText>(mDialog, std::string("{ w = 50, h = 20, label = '") + c.label + "' }");
        EXPECT_EQ(text->GetText(), c.shown) << c.label;
    }
    // Not in use: the label stands as written.
    mManager->SetUseStringTable(false);
    EXPECT_EQ(Make<TText>(mDialog, "{ w = 50, h = 20, label = '#Score' }")->GetText(), "#Score");
}

TEST_F(TextWidgetTest, AWindowWithoutSizeLogsAndShowsNothing)
{
    // With no w or h the window is 0 by 0. It gets no graphic, ignores SetText, SetScroll and the
    // press, and logs an error naming it and its label.
    auto* text = Make<TText>(mDialog, "{ name = 'empty', label = 'x' }");
    EXPECT_EQ(text->GetGraphic(), nullptr);
    EXPECT_EQ(text->GetText(), "");
    text->SetText("ignored");
    text->SetScroll(1.0f);
    EXPECT_FALSE(text->OnMouseDown(TPoint{0, 0}));
    EXPECT_NE(LogText().find("ERROR: Attempting to create text window of size(0,0): named "
                             "'empty', label 'x'"),
              std::string::npos);
}

TEST_F(TextWidgetTest, ScrollingToTheEndShowsTheLastLines)
{
    auto* text = Make<TText>(mDialog, "{ w = 200, h = 40, label = 'a<br>b<br>c<br>d<br>e' }");
    // The expected first line at full scroll is this count plus half a line.
    const int end = text->GetGraphic()->CountLinesFittingFromEnd(1.0f);
    ASSERT_GT(end, 0);
    text->SetScroll(1.0f);
    EXPECT_FLOAT_EQ(text->GetGraphic()->firstLine, float(end) + 0.5f);
    text->SetScroll(0.0f);
    EXPECT_FLOAT_EQ(text->GetGraphic()->firstLine, 0.0f);
}

TEST_F(TextWidgetTest, ALinkRunsTheCommandOfTheButtonItNames)
{
    // Of the three link ids, only "go" names a button, "plain" names an ordinary window, and
    // nothing is named "gone".
    Make<TButton>(mDialog, "{ name = 'go', w = 10, h = 10 }");
    Make<TWindow>(mDialog, "{ name = 'plain', w = 10, h = 10 }");
    auto* text = Make<TText>(mDialog, "{ w = 300, h = 40, label = "
                                      "\"<a id='go'>Go</a> <a id='plain'>P</a> "
                                      "<a id='gone'>X</a>\" }");
    const TPoint go = FindLink(text, "go");
    ASSERT_GE(go.x, 0);
    // A press that ends off the link does nothing; one that ends on it presses the button.
    EXPECT_TRUE(text->OnMouseDown(go));
    // The far corner of the 300 by 40 box is off every link, so the release sends nothing.
    EXPECT_TRUE(text->OnMouseUp(TPoint{299, 39}));
    EXPECT_TRUE(Deliver().empty());
    EXPECT_TRUE(text->OnMouseDown(go));
    EXPECT_TRUE(text->OnMouseUp(go));
    // A release on the same link queues a message to the dialog carrying the button's name.
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"dialog message 3 go"}));
    EXPECT_FALSE(text->OnMouseUp(go)) << "the press was used up";

    // Hovering a link captures the mouse; leaving lets it go.
    EXPECT_TRUE(text->OnMouseMove(go));
    EXPECT_TRUE(mDialog->IsCaptured(text));
    EXPECT_TRUE(text->OnMouseLeave());
    EXPECT_FALSE(mDialog->IsCaptured(text));

    // Neither id names a button. Each press and release only logs an error, so no message is
    // queued.
    for (const char* id : {"plain", "gone"})
    {
        const TPoint at = FindLink(text, id);
        ASSERT_GE(at.x, 0) << id;
        text->OnMouseDown(at);
        text->OnMouseUp(at);
    }
    EXPECT_TRUE(Deliver().empty());
    EXPECT_NE(LogText().find("ERROR: Command window plain not a derived class of TButton"),
              std::string::npos);
    EXPECT_NE(LogText().find("ERROR: Command window gone not found"), std::string::npos);
}
