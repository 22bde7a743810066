// The high-score table in the global data file: the defaults on a fresh machine, where a
// submitted score lands (top, middle, bottom, not at all), one row per player that only
// improves, rows read back that the game could not have written, and the menu's ten rows.
#include "tests/support/game/PlayerMenuTest.h"

#include "game/play/MenuControls.h"

#include <vector>

using namespace TS50;
using gametest::PlayerMenuTest;

namespace
{

class HighScores : public PlayerMenuTest
{
protected:
    void WriteLayouts() override
    {
        std::string layout = "kxCHOGHighScoresMenu { name = HighScoresWindow\n"
                             " Button { name = HighScoresCloseButton }\n";
        for (int i = 0; i < 10; ++i)
            layout += " TextBox { name = HighScoresName" + std::to_string(i) +
                      " } TextBox { name = HighScoresScore" + std::to_string(i) + " }\n";
        Write("assets/gui/layouts/menus/highScores.txt", layout + "}");
    }
    // A new player with that score; answers whether the table changed.
    static bool Submit(const char* name, const char* score)
    {
        if (!gProfileManager->ProfileNameExists(name))
        {
            EXPECT_TRUE(gProfileManager->NewProfile(name, true));
        }
        PlayerFile()->SetString("score", score);
        return kxCHOGHighScoresMenu::SubmitScore();
    }
    static std::vector<int> Scores()
    {
        std::vector<int> scores;
        for (const HighScoreRow& row : kxCHOGHighScoresMenu::GetTable())
            scores.push_back(row.score);
        return scores;
    }
    static int RowOf(const char* name)
    {
        const auto& table = kxCHOGHighScoresMenu::GetTable();
        for (int i = 0; i < kxCHOGHighScoresMenu::kRows; ++i)
            if (table[size_t(i)].name == name)
                return i;
        return -1;
    }
};

TEST_F(HighScores, AFreshMachineShowsTheDefaultsAndTheFirstSubmissionWritesEveryKey)
{
    ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    PlayerFile()->SetString("score", "10");
    EXPECT_FALSE(kxCHOGHighScoresMenu::SubmitScore());
    EXPECT_EQ(Scores(), (std::vector<int>{2500, 2000, 1750, 1500, 1250, 1000, 800, 600, 400, 350}));
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(GlobalFile()->GetInt(kxCHOGHighScoresMenu::FormatKey("highHash%d", i)), i + 1);
        EXPECT_FALSE(
            GlobalFile()->GetString(kxCHOGHighScoresMenu::FormatKey("highName%d", i)).IsEmpty());
    }
    EXPECT_EQ(GlobalFile()->GetInt("highScore9"), 350);
}

TEST_F(HighScores, AScoreLandsInItsPlaceOrNowhere)
{
    const struct
    {
        const char* score;
        bool changed;
        int row;
    } cases[] = {
        {"350", false, -1}, // equal to the last row: not entered
        {"351", true, 9},   // one point more replaces the last row
        {"1600", true, 3},  // the middle, pushing the rest down
        {"", false, -1},    // no score yet counts as 0
        {"2600", true, 0},  // the top
    };
    int player = 0;
    for (const auto& c : cases)
    {
        kxCHOGHighScoresMenu::UnloadScores();
        GlobalFile()->EraseAllContaining("high");
        const std::string name = "P" + std::to_string(player++);
        EXPECT_EQ(Submit(name.c_str(), c.score), c.changed) << c.score;
        EXPECT_EQ(RowOf(name.c_str()), c.row) << c.score;
    }
    // After 2600: every default row one place down and the old last row gone.
    EXPECT_EQ(Scores(),
              (std::vector<int>{2600, 2500, 2000, 1750, 1500, 1250, 1000, 800, 600, 400}));
}

TEST_F(HighScores, APlayerHoldsOneRowThatOnlyImproves)
{
    EXPECT_TRUE(Submit("Ada", "900"));
    EXPECT_EQ(RowOf("Ada"), 6);
    // A better game moves the same row up; a worse one leaves it.
    EXPECT_TRUE(Submit("Ada", "1800"));
    EXPECT_EQ(RowOf("Ada"), 2);
    EXPECT_FALSE(Submit("Ada", "0"));
    EXPECT_EQ(RowOf("Ada"), 2);
    int rows = 0;
    for (const HighScoreRow& row : kxCHOGHighScoresMenu::GetTable())
        rows += row.name == "Ada";
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Scores(),
              (std::vector<int>{2500, 2000, 1800, 1750, 1500, 1250, 1000, 800, 600, 400}));

    // Read back from the file as written, the table is the same.
    kxCHOGHighScoresMenu::UnloadScores();
    kxCHOGHighScoresMenu::LoadScores();
    EXPECT_EQ(RowOf("Ada"), 2);
    EXPECT_EQ(Scores()[2], 1800);

    // Without a selected player nothing is entered.
    GlobalFile()->SetInt("lastProfile", -1);
    PlayerFile()->SetString("score", "99999");
    EXPECT_FALSE(kxCHOGHighScoresMenu::SubmitScore());
}

TEST_F(HighScores, RowsTheGameCouldNotHaveWrittenAreDropped)
{
    const struct
    {
        const char* key;
        std::string value;
    } tampered[] = {
        {"highHash1", "70000"},        // more than 16 bits
        {"highScore3", "12ab"},        // not a number
        {"highScore4", "-5"},          // negative
        {"highScore5", "99999999999"}, // beyond 32 bits
        {"highName6", std::string(200, 'x')},
        {"highName7", "tab\x01name"},
    };
    kxCHOGHighScoresMenu::LoadScores(); // the defaults, written
    for (const auto& t : tampered)
        GlobalFile()->SetString(t.key, t.value.c_str());
    kxCHOGHighScoresMenu::UnloadScores();
    kxCHOGHighScoresMenu::LoadScores();
    // The four good rows keep their order; the dropped ones are empty rows at the bottom.
    EXPECT_EQ(Scores(), (std::vector<int>{2500, 1750, 400, 350, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(kxCHOGHighScoresMenu::GetTable()[9].playerIdHash, -1);

    // An empty row is taken by the first score above 0, never matched by a player's hash.
    EXPECT_TRUE(Submit("Ada", "5"));
    EXPECT_EQ(RowOf("Ada"), 4);

    HighScoreRow row;
    EXPECT_TRUE(kxCHOGHighScoresMenu::ParseRow("0", "", "-1", &row));
    EXPECT_FALSE(kxCHOGHighScoresMenu::ParseRow("", "A", "1", &row));
    EXPECT_FALSE(kxCHOGHighScoresMenu::ParseRow("1", "A", "-2", &row));
    EXPECT_FALSE(kxCHOGHighScoresMenu::ParseRow("1 ", "A", "1", &row));
}

TEST_F(HighScores, TheMenuShowsTheTenRowsAndCloses)
{
    Submit("Ada", "1300");
    kxCWindow* menu = Open(kxCHOGHighScoresMenu::kLayout);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TextOf(Find("HighScoresName0")), "Agnes");
    EXPECT_EQ(TextOf(Find("HighScoresScore0")), "2500");
    EXPECT_EQ(TextOf(Find("HighScoresName4")), "Ada");
    EXPECT_EQ(TextOf(Find("HighScoresScore4")), "1300");
    EXPECT_EQ(TextOf(Find("HighScoresScore9")), "400");
    Press("HighScoresCloseButton");
    EXPECT_EQ(Find("HighScoresWindow"), nullptr);
}

} // namespace
