// The game's own screens over a plain scene, made by the game's menu factory: the level result
// with its points and the transfer into the score, the congratulation pictures in turn and the
// end screen's way to the high scores.
#include "GameSpecificTestSupport.h"
#include "LogCapture.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/gamespecific/CCongratsScreen.h"
#include "game/play/gamespecific/CWellDoneScreen.h"

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Both layouts are written under "assets/" in SetUp and are loaded by these relative paths.
constexpr const char* kResultLayout = "gui/layouts/game/levelResult.txt";
constexpr const char* kCongratsLayout = "gui/layouts/game/congrats.txt";

class LevelResultScreensTest : public gamespecifictest::GameSpecificTest
{
protected:
    void SetUp() override
    {
        GameSpecificTest::SetUp();
        // One text box for each shown value, a "score" box that shows the player's score, and the
        // continue button the continue test finds by this exact name.
        Write(
            std::string("assets/") + kResultLayout,
            "CWellDoneScreen { name = WellDoneWindow\n"
            " TextBox { name = wellDoneWindowItem1Text } TextBox { name = wellDoneWindowItem1Val "
            "}\n"
            " TextBox { name = wellDoneWindowBonus1Text } TextBox { name = wellDoneWindowBonus1Val "
            "}\n"
            " TextBox { name = wellDoneWindowHintText } TextBox { name = wellDoneWindowHintVal }\n"
            " TextBox { name = wellDoneWindowTimeVal } TextBox { name = wellDoneWindowScoreVal }\n"
            " TextBox { name = score } Button { name = wellDonwWindowContinueButton } }");
        Write(std::string("assets/") + kCongratsLayout,
              "CCongratsScreen { name = CongratsWindow Panel { name = BonusBackground } }");
        Write("assets/gui/layouts/game/endScreen.txt",
              "CEndScreenGUI { name = EndScreenWindow Button { name = GUIEndScreenPauseButton } }");
        MakePlayer();
    }
    void TearDown() override
    {
        // Both the core instance, which the end-screen test leaves a pending scene on, and the
        // congratulation picture number outlive a test, so each is reset to keep later tests from
        // starting in another state.
        kxCHOGCore::DeleteInstance();
        CCongratsScreen::SetPictureNumber(1);
        GameSpecificTest::TearDown();
    }

    static kxCWindow* Open(const char* layout)
    {
        kxCWindow* window = gWindowManager->LoadLayout(layout, true, gRootWindow);
        gWindowManager->AttachPending();
        return window;
    }
    // The player at the end of a level: where, the level's counts, seconds left, hints used.
    static CWellDoneScreen* OpenResult(const char* location, const char* counts, const char* time,
                                       const char* hints)
    {
        // The screen works out its values as it opens, so every count, the seconds and the hints
        // are stored before the layout loads; counts is one number per line.
        Player()->SetCurrentLocation(location);
        Store("collectedItemsThisRound", counts);
        Store("time", time);
        Store("hints", hints);
        return dynamic_cast<CWellDoneScreen*>(Open(kResultLayout));
    }
    static std::vector<int> Values(const CWellDoneScreen* screen)
    {
        std::vector<int> values;
        for (int i = 0; i < CWellDoneScreen::kValueCount; ++i)
            values.push_back(screen->GetValue(i));
        return values;
    }
    // Frames of ms until the result is gone or limit milliseconds have passed.
    static int RunUntilClosed(int ms, int limit)
    {
        // The count goes up in whole frames of ms, so the result is a multiple of ms and stops at
        // the first value that reaches limit.
        int passed = 0;
        while (gWindowManager->FindWindow(CWellDoneScreen::kWindowName) && passed < limit)
        {
            gWindowManager->UpdateWindows(ms);
            passed += ms;
        }
        return passed;
    }
};

} // namespace

TEST_F(LevelResultScreensTest, TheResultTurnsTheLevelsCountsIntoPoints)
{
    struct Case
    {
        const char* location;
        const char* counts;
        const char* time;
        const char* hints;
        std::vector<int> values;
    };
    // The five values are items, bonus, time, hints and total; in the second case the third count
    // line, 3, gives 300 bonus points, 0 hints used gives 500, and the total is 800.
    const std::vector<Case> cases = {
        // 25 for each treat of 25, 75 or 100 points, 75 for a small trick, 100 for a big one.
        {"levels/demo/demo.txt",
         "0\n0\n2\n1\n1\n1\n1\n1\n",
         "100",
         "1",
         {250, 200, 1000, 400, 1850}},
        {"levels/demo/demo.txt", "0\n0\n3\n", "0", "0", {0, 300, 0, 500, 800}},
        // Plain items found (the ninth line) show 25 each among the items.
        {"levels/demo/demo.txt", "0\n0\n0\n0\n0\n0\n0\n0\n6\n", "0", "5", {150, 0, 0, 0, 150}},
        {"levels/demo/demo.txt", "", "", "", {0, 0, 0, 500, 500}},
        // Counts and times at the ends of the int range are held there, never overflowed.
        {"levels/demo/demo.txt",
         "0\n0\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n2147483647\n",
         "2147483647",
         "0",
         {INT_MAX, INT_MAX, INT_MAX, 500, INT_MAX}},
        {"levels/demo/demo.txt",
         "0\n0\n-2147483648\n-2147483648\n0\n0\n0\n-2147483648\n",
         "-2147483648",
         "9",
         {INT_MIN, INT_MIN, INT_MIN, 0, INT_MIN}},
        // Mini-games score a flat 1000; spot-the-difference keeps its hint points.
        {"levels/jig_box/jig_box.txt",
         "0\n0\n2\n1\n1\n1\n1\n1\n",
         "20",
         "0",
         {1000, 0, 200, 0, 1200}},
        {"levels/diff_room/diff_room.txt", "", "20", "2", {1000, 0, 200, 300, 1500}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.location + std::string(" ") + c.counts);
        CWellDoneScreen* screen = OpenResult(c.location, c.counts, c.time, c.hints);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Values(screen), c.values);
        // Each result is closed before the next case opens, so the one found by name is always the
        // current case's.
        gWindowManager->CloseWindow(false, screen);
    }

    // 500 less 100 for each hint used, down to 0 from five hints on; a negative count also earns
    // 0.
    const std::vector<std::pair<int, int>> hints = {{0, 500}, {1, 400}, {5, 0}, {6, 0}, {-1, 0}};
    for (const auto& [used, points] : hints)
        EXPECT_EQ(CWellDoneScreen::HintBonusFor(used), points) << used;
    // Adding to the score holds at the int limits instead of wrapping.
    EXPECT_EQ(CWellDoneScreen::ScoreWith(INT_MAX - 1, 1000), INT_MAX);
    EXPECT_EQ(CWellDoneScreen::ScoreWith(INT_MIN, -1), INT_MIN);
}

TEST_F(LevelResultScreensTest, ContinueCountsTheTotalIntoTheScoreThenTheResultCloses)
{
    Store("score", "7");
    CWellDoneScreen* screen = OpenResult("levels/demo/demo.txt", "0\n0\n10\n", "0", "5");
    ASSERT_NE(screen, nullptr);
    // The third count, 10, gives a 1000 bonus; 0 seconds and 5 hints add nothing.
    ASSERT_EQ(screen->GetValue(CWellDoneScreen::kTotal), 1000);
    auto* button =
        dynamic_cast<kxCButton*>(gWindowManager->FindWindow("wellDonwWindowContinueButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetAction(), screen->GetContinueAction());

    screen->GetContinueAction()->Run();
    // The click disables the button, so the total can only be counted in once.
    EXPECT_FALSE(button->IsEnabled());
    // A pause menu opened over the result goes in the same frame.
    auto* pause = new kxCWindow();
    pause->SetName("PauseMenuWindow");
    gRootWindow->AddChild(pause);
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(gWindowManager->FindWindow("PauseMenuWindow"), nullptr);
    // The 1000 points move in over 2000 ms, 0.5 a millisecond, so one 16 ms frame adds 8: 7 + 8 =
    // 15.
    EXPECT_EQ(Value("score"), "15");

    // Four seconds after the click, the first of them the frame above.
    EXPECT_EQ(RunUntilClosed(16, 10000), 4000 - 16);
    EXPECT_EQ(Value("score"), "1007");
}

TEST_F(LevelResultScreensTest, PlainItemsAlreadyInTheScoreAreNotCountedInTwice)
{
    // Four plain items were scored as they were found (100 of the 107); 500 for hints remain.
    Store("score", "107");
    CWellDoneScreen* screen =
        OpenResult("levels/demo/demo.txt", "0\n0\n0\n0\n0\n0\n0\n0\n4\n", "0", "0");
    ASSERT_NE(screen, nullptr);
    // Four plain items at 25 make 100 and the hints add 500, for a total of 600; only the 500 not
    // yet scored goes into the score, so 107 becomes 607.
    ASSERT_EQ(screen->GetValue(CWellDoneScreen::kTotal), 600);
    EXPECT_EQ(dynamic_cast<kxCTextBox*>(screen->FindByName("score"))->GetTextSprite()->GetText(),
              "107")
        << "the result's own score box shows the score";
    screen->GetContinueAction()->Run();
    RunUntilClosed(16, 10000);
    EXPECT_EQ(Value("score"), "607");
}

TEST_F(LevelResultScreensTest, TransferStepsKeepOnlyWholePoints)
{
    // A total of 100 moves 0.05 points a millisecond: nothing in a 16 ms frame.
    Store("score", "7");
    CWellDoneScreen* screen = OpenResult("levels/demo/demo.txt", "", "10", "5");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetValue(CWellDoneScreen::kTotal), 100);
    screen->GetContinueAction()->Run();
    // Each frame's share, 0.05 × 16 = 0.8, is dropped as a fraction, so the score stays at 7
    // through all 250 frames.
    EXPECT_EQ(RunUntilClosed(16, 10000), 4000);
    EXPECT_EQ(Value("score"), "7");
}

TEST_F(LevelResultScreensTest, CongratulationPicturesTakeTurnsAndEachClosesAfterFourSeconds)
{
    // The picture number is static and persists between screens; TearDown sets it back to 1.
    EXPECT_EQ(CCongratsScreen::GetPictureNumber(), 1);
    std::vector<std::string> sounds;
    for (int screen = 0; screen < 4; ++screen)
    {
        mAudio.calls.clear();
        ASSERT_NE(dynamic_cast<CCongratsScreen*>(Open(kCongratsLayout)), nullptr);
        sounds.insert(sounds.end(), mAudio.calls.begin(), mAudio.calls.end());
        // A screen is still open after exactly 4000 ms and gone one millisecond later.
        gWindowManager->UpdateWindows(4000);
        EXPECT_NE(gWindowManager->FindWindow("CongratsWindow"), nullptr);
        gWindowManager->UpdateWindows(1);
        EXPECT_EQ(gWindowManager->FindWindow("CongratsWindow"), nullptr);
    }
    // Each screen stops all sounds and then plays its picture's sound; the pictures run 1, 2, 3
    // and back to 1.
    EXPECT_EQ(sounds, (std::vector<std::string>{
                          "stop all", "play audio/sfx/congratulations1.ogg group 0", "stop all",
                          "play audio/sfx/congratulations2.ogg group 0", "stop all",
                          "play audio/sfx/congratulations3.ogg group 0", "stop all",
                          "play audio/sfx/congratulations1.ogg group 0"}));
}

TEST_F(LevelResultScreensTest, TheEndScreensPauseButtonAsksForTheHighScores)
{
    ASSERT_NE(Open("gui/layouts/game/endScreen.txt"), nullptr);
    kxCWindow* button = gWindowManager->FindWindow("GUIEndScreenPauseButton");
    ASSERT_TRUE(button && button->GetAction());
    button->GetAction()->Run();
    // The pause button asks the core for the high-score scene rather than pausing.
    EXPECT_EQ(std::string(kxCHOGCore::Instance()->TakePendingScene().CStr()), "highScoreScreen");
}

TEST(GameSpecificMenuFactoryTest, TheGamesScreensFollowTheFrameworksMenus)
{
    CGameSpecificHOGMenuFactory menus;
    TLogCapture log;
    menus.RegisterMenus();
    const std::string lines = log.Texts();
    const std::string own = "Registering menu: CSecondryGUI\nRegistering menu: CWellDoneScreen\n"
                            "Registering menu: CEndScreenGUI\nRegistering menu: CCongratsScreen\n";
    // Without this check a log shorter than the expected text would make substr start past the end
    // and throw; the game's four menus must be the last ones registered, after the framework's.
    ASSERT_GE(lines.size(), own.size());
    EXPECT_EQ(lines.substr(lines.size() - own.size()), own);
    for (const char* name : {"CSecondryGUI", "CWellDoneScreen", "CEndScreenGUI", "CCongratsScreen"})
    {
        // Each menu is created from the hash of its type name and reports that name back; the test
        // owns the new menu and deletes it.
        kxIHOGMenu* menu = menus.CreateMenu(HashString(name));
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(menu->GetTypeName(), name);
        delete menu;
    }
}
