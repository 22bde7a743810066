// The cross-sell window on a real OpenGL device: the demo's own page and dialog (content/
// assets/xsell) made by the window script, filled by "SetupXSell", and the links that
// "LaunchGameLink" opens.
#include "tests/core/render/RendererTestSupport.h"
#include "tests/core/ui/WindowScriptTestSupport.h"

#include "core/services/HostServices.h"
#include "core/services/TXSellPage.h"
#include "core/services/TXSellWindow.h"
#include "core/ui/TText.h"

#include <filesystem>

using namespace TS50;

namespace
{

class GlRenderer : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(false); }
};

class XSellWindowTest : public TWindowScriptFixture<GlRenderer>
{
protected:
    void SetUp() override
    {
        // Every script attached from now on knows the window type.
        RegisterHostServices();
        TWindowScriptFixture<GlRenderer>::SetUp();
        if (HasFatalFailure())
            return;
        // Copies the demo's script and page from the content assets into the test folder's
        // assets/xsell, creating the folder first. Index runs only after both copies are in place.
        for (const char* name : {"xsell.lua", "xsell.xml"})
        {
            std::filesystem::create_directories(mFolder + "/assets/xsell");
            std::filesystem::copy_file(std::string(CV_CONTENT_ASSETS_DIR) + "/xsell/" + name,
                                       mFolder + "/assets/xsell/" + name);
        }
        Index();
    }

    // Searches only the children of the top modal window, so it gives null when no modal is open.
    TWindow* Find(const char* name)
    {
        TWindow* top = mManager->GetTopModal();
        return top ? top->FindChild(name, -1) : nullptr;
    }
    bool Visible(const char* name)
    {
        TWindow* window = Find(name);
        // A window counts as visible only if it exists and carries kWindowVisible, so a missing
        // window reads as hidden.
        return window && (window->GetFlags() & kWindowVisible) != 0;
    }
    std::string Text(const char* name)
    {
        auto* text = dynamic_cast<TText*>(Find(name));
        // A missing or non-text window gives a placeholder string, so the comparison fails with a
        // readable value instead of dereferencing null.
        return text ? text->GetText().CStr() : "(no text window)";
    }
};

TEST_F(XSellWindowTest, TheDemoPageFillsItsTextsAndHidesTheEmptySlots)
{
    // The script's function opens the dialog modally; closed is set only after DoModal returns.
    Run("return function() DoModal('xsell/xsell.lua'); closed = true end");
    auto* window = dynamic_cast<TXSellWindow*>(Find("xsell"));
    ASSERT_NE(window, nullptr) << LogText();
    EXPECT_EQ(TXSellWindow::Current(), window);
    EXPECT_STREQ(window->GetConfig().CStr(), "xsell/xsell.xml");

    EXPECT_EQ(Text("descrip1"),
              "Find what the lighthouse keeper lost in the storm. <u><font "
              "color=\"003cff\"><a id='xsellbutton1'>Play the demo</a></font></u>");
    EXPECT_EQ(Text("descrip3"), "Three winters of puzzles in an old mountain hotel.")
        << "no inline link without a link text";
    EXPECT_EQ(Text("centertext1"), "More games from the makers of Brindlemoor");
    EXPECT_EQ(Text("centertext2"), "Every game free to try");
    // The demo page has three games, so slots 1 to 3 show their description and button, and slots
    // 4 to 8 are hidden.
    for (int n = 1; n <= 8; ++n)
    {
        const std::string descrip = "descrip" + std::to_string(n);
        const std::string button = "xsellbutton" + std::to_string(n);
        EXPECT_EQ(Visible(descrip.c_str()), n <= 3) << descrip;
        EXPECT_EQ(Visible(button.c_str()), n <= 3) << button;
    }
    EXPECT_TRUE(Visible("gamesite"));

    // The layout gives the buttons' centres: each moved up and left by half its size.
    TRect screen;
    window->GetScreenRect(screen);
    // Button 1 is laid out centred at (900, 140) with a size of 160 by 40, giving 820 to 980
    // across and 120 to 160 down. The site button, centred at (512, 720) with a size of 240 by 40,
    // gives 392 to 632 across and 700 to 740 down.
    EXPECT_EQ(Find("xsellbutton1")->GetRect(), TRect(screen.left + 900 - 80, screen.top + 140 - 20,
                                                     screen.left + 980, screen.top + 160));
    EXPECT_EQ(Find("gamesite")->GetRect(), TRect(screen.left + 512 - 120, screen.top + 700,
                                                 screen.left + 632, screen.top + 740));

    EXPECT_STREQ(window->GetLink(1).CStr(), "https://example.org/games/lighthouse");
    EXPECT_STREQ(window->GetLink(3).CStr(), "https://example.org/games/hotel");
    // Slots 0 and 8 both give the site link. An unused game slot (4) and a slot past the eighth
    // (9) give an empty string.
    EXPECT_STREQ(window->GetLink(0).CStr(), "https://example.org/more-games");
    EXPECT_STREQ(window->GetLink(8).CStr(), "https://example.org/more-games");
    EXPECT_TRUE(window->GetLink(4).IsEmpty());
    EXPECT_TRUE(window->GetLink(9).IsEmpty());

    // Without an application root nothing is opened; a slot without a link says so.
    Run("LaunchGameLink(5.9); LaunchGameLink(-3); LaunchGameLink(0/0); launched = true");
    EXPECT_EQ(Global("launched"), "true");
    EXPECT_NE(LogText().find("LaunchGameLink(5): no link to open"), std::string::npos);

    mManager->PopModal();
    // Closing is not immediate: the test steps until Current is cleared.
    ASSERT_TRUE(StepUntil([&] { return TXSellWindow::Current() == nullptr; }));
    Run("SetupXSell(); LaunchGameLink(1); afterClose = true");
    EXPECT_EQ(Global("afterClose"), "true") << "the functions outlive their window harmlessly";
}

TEST_F(XSellWindowTest, EightGamesWithoutASiteLinkGiveTheSiteSlotToTheEighth)
{
    // The window is built without a script. Only a visible "gamesite" child is added, so Fill has
    // a site slot it can hide.
    TXSellWindow window;
    auto* site = new TWindow();
    site->SetName("gamesite");
    site->SetFlags(site->GetFlags() | kWindowVisible);
    window.AddChild(site, false);
    TXSellPage page;
    page.hasRoot = true;
    for (int n = 1; n <= 8; ++n)
        page.games.push_back({"", "", "003cff", TString::Format("https://g.example/%d", n)});
    window.Fill(page);
    // With no site link, slots 0 and 8 both give the eighth game's link, while slot 7 keeps its
    // own.
    EXPECT_STREQ(window.GetLink(0).CStr(), "https://g.example/8");
    EXPECT_STREQ(window.GetLink(8).CStr(), "https://g.example/8");
    EXPECT_STREQ(window.GetLink(7).CStr(), "https://g.example/7");
    EXPECT_EQ(site->GetFlags() & kWindowVisible, 0u) << "a page without a site link hides it";

    page.hasSiteLink = true;
    page.siteLink = "https://site.example/";
    // Filling the same window again, this time with a site link, moves slots 0 and 8 over to that
    // link.
    window.Fill(page);
    EXPECT_STREQ(window.GetLink(0).CStr(), "https://site.example/");
    EXPECT_STREQ(window.GetLink(8).CStr(), "https://site.example/");
}

} // namespace
