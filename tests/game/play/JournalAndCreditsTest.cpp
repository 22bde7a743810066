// The journal's paging between page 0 and the last unlocked page, kept in the player's data,
// and the credits screen: headings in yellow, gaps for empty lines, lines faded near the edges
// of the text area.
#include "tests/support/game/PlayerMenuTest.h"

#include "game/framework/kxIColour.h"
#include "game/play/kxCHOGCreditsMenu.h"
#include "game/play/kxCHOGJournal.h"

using namespace TS50;
using gametest::PlayerMenuTest;

namespace
{

class JournalAndCredits : public PlayerMenuTest
{
protected:
    void WriteLayouts() override
    {
        for (int page = 0; page < 4; ++page)
            Write("assets/gui/layouts/journal/journal" + std::to_string(page) + ".txt",
                  "kxCHOGJournal { name = JournalWindow" + std::to_string(page) +
                      "\n Button { name = JournalPrevPageButton }"
                      " Button { name = JournalNextPageButton }"
                      " Button { name = JournalExitButton } }");
        // The text area runs from y 100 (the template) to 700 (the button, 732, less 32).
        Write(
            "assets/gui/layouts/menus/creditsScreen.txt",
            "kxCHOGCreditsMenu { name = CreditsScreenWindow\n"
            " TextBox { name = CreditsScreenEntry0 width = 300 height = 24 xPos = 0 yPos = -284 }\n"
            " Button { name = CreditsScreenDoneButton xPos = 0 yPos = 348 } }");
    }
    static std::string OpenPages()
    {
        std::string open;
        for (int page = 0; page < 4; ++page)
            if (Find(("JournalWindow" + std::to_string(page)).c_str()))
                open += std::to_string(page);
        return open;
    }
    static std::string PageButtons()
    {
        return std::string(Button("JournalPrevPageButton")->IsEnabled() ? "<" : "-") +
               (Button("JournalNextPageButton")->IsEnabled() ? ">" : "-");
    }
    kxCHOGCreditsMenu* OpenCredits(const std::string& text)
    {
        Write("assets/credits/credits.txt", text);
        Index();
        return dynamic_cast<kxCHOGCreditsMenu*>(Open("gui/layouts/menus/creditsScreen.txt"));
    }
};

TEST_F(JournalAndCredits, TheJournalLeafsWithinTheUnlockedPagesAndReopensWhereItWasLeft)
{
    ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    kxCUserSettings* player = gProfileManager->GetCurrentPlayer();

    // Nothing unlocked beyond page 0: no page buttons.
    kxCHOGJournal::OpenPage();
    gWindowManager->AttachPending();
    EXPECT_EQ(OpenPages(), "0");
    EXPECT_EQ(PageButtons(), "--");
    Press("JournalExitButton");
    EXPECT_EQ(OpenPages(), "");

    player->SetJournalLastPage(2);
    kxCHOGJournal::OpenPage();
    gWindowManager->AttachPending();
    EXPECT_EQ(PageButtons(), "->");
    Press("JournalNextPageButton");
    EXPECT_EQ(OpenPages(), "1");
    EXPECT_EQ(PageButtons(), "<>");
    Press("JournalNextPageButton");
    EXPECT_EQ(OpenPages(), "2");
    EXPECT_EQ(PageButtons(), "<-");
    Press("JournalExitButton");
    EXPECT_EQ(PlayerFile()->GetInt("jrnCurrPg"), 2);

    // Reopened, and for the same player loaded again, the journal shows page 2.
    player->ReadCachedValues();
    kxCHOGJournal::OpenPage();
    gWindowManager->AttachPending();
    EXPECT_EQ(OpenPages(), "2");
    Press("JournalPrevPageButton");
    EXPECT_EQ(OpenPages(), "1");
    Press("JournalExitButton");

    // A stored page beyond the unlocked ones opens the last unlocked page.
    PlayerFile()->SetInt("jrnCurrPg", 3);
    player->ReadCachedValues();
    EXPECT_EQ(kxCHOGJournal::CurrentPage(), 2);
    kxCHOGJournal::OpenPage();
    gWindowManager->AttachPending();
    EXPECT_EQ(OpenPages(), "2");
    EXPECT_EQ(PageButtons(), "<-");
}

TEST_F(JournalAndCredits, CreditsHeadingsAreYellowAndEmptyLinesLeaveGaps)
{
    kxCHOGCreditsMenu* credits = OpenCredits("[Art]\r\nAda\r\n\r\nBo\r\n[Sound\r\nCy]\n");
    ASSERT_NE(credits, nullptr);
    const auto& entries = credits->GetEntries();
    ASSERT_EQ(entries.size(), 5u);
    const struct
    {
        const char* text;
        bool yellow;
        int line;
    } expected[] = {{"Art", true, 0},
                    {"Ada", false, 1},
                    {"Bo", false, 3},
                    {"Sound", true, 4},
                    {"Cy]", false, 5}};
    EXPECT_EQ(credits->GetLineStep(), 40);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(TextOf(entries[i].window), expected[i].text);
        EXPECT_FLOAT_EQ(entries[i].colour->GetBlue(), expected[i].yellow ? 0.0f : 1.0f);
        EXPECT_EQ(entries[i].baseY, credits->GetBottomY() + expected[i].line * 40) << i;
    }
    // The template shows the first line; one box more for each further line.
    EXPECT_EQ(entries[0].window, Find("CreditsScreenEntry0"));
    EXPECT_EQ(credits->GetChildren().size(), 2u + 4u);

    Press("CreditsScreenDoneButton");
    EXPECT_EQ(Find("CreditsScreenWindow"), nullptr);
}

TEST_F(JournalAndCredits, CreditsFadeNearTheEdgesOfTheTextArea)
{
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += "Name " + std::to_string(i) + "\r\n";
    kxCHOGCreditsMenu* credits = OpenCredits(text);
    ASSERT_NE(credits, nullptr);
    ASSERT_EQ(credits->GetTopY(), 100);
    ASSERT_EQ(credits->GetBottomY(), 700);
    const auto& entries = credits->GetEntries();

    // Before the first update every line rests at or below the bottom line, unseen.
    for (const CreditsEntry& entry : entries)
    {
        EXPECT_GE(entry.window->GetPosition().y, 700);
        EXPECT_FLOAT_EQ(entry.colour->GetAlpha(), 0.0f);
    }
    // Then line n rests at 120 + 40 n: full inside the bands, partly faded within 64 pixels
    // of either edge, gone beyond them.
    gWindowManager->UpdateWindows(16);
    const struct
    {
        int line;
        int y;
        float alpha;
    } placed[] = {{0, 120, 20.0f / 64},  {1, 160, 60.0f / 64},  {2, 200, 1.0f}, {12, 600, 1.0f},
                  {13, 640, 60.0f / 64}, {14, 680, 20.0f / 64}, {15, 720, 0.0f}};
    for (const auto& p : placed)
    {
        EXPECT_EQ(entries[size_t(p.line)].window->GetPosition().y, p.y) << p.line;
        EXPECT_FLOAT_EQ(entries[size_t(p.line)].colour->GetAlpha(), p.alpha) << p.line;
    }
}

TEST_F(JournalAndCredits, CreditsFilesThatGiveNoLinesLeaveOnlyTheTemplate)
{
    const std::string cases[] = {"", "\r\n\n\r\n", std::string(1, '\0') + "Ada\r\n"};
    for (const std::string& text : cases)
    {
        kxCHOGCreditsMenu* credits = OpenCredits(text);
        ASSERT_NE(credits, nullptr);
        EXPECT_TRUE(credits->GetEntries().empty());
        EXPECT_EQ(credits->GetChildren().size(), 2u);
        gWindowManager->CloseWindow(false, credits);
    }
    std::string many;
    for (int i = 0; i < kxCHOGCreditsMenu::kMaxLines + 10; ++i)
        many += "x\n";
    EXPECT_EQ(kxCHOGCreditsMenu::ParseCredits(many).size(), size_t(kxCHOGCreditsMenu::kMaxLines));
}

} // namespace
