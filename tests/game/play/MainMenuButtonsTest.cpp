// Every button of the main menu: the menus it opens over itself, and the new and the continued
// game, which leave the menu on screen under the fade until the screen is covered.
#include "tests/support/game/MenuFlowTest.h"

#include "game/framework/kxCUserSettings.h"

using namespace TS50;

namespace
{

class MainMenuButtonsTest : public gametest::MenuFlowTest
{
protected:
    void WriteLayouts() override
    {
        MenuFlowTest::WriteLayouts();
        Write("assets/gui/layouts/menus/mainMenu.txt",
              "kxCHOGMainMenu { name = MainMenuWindow\n"
              " TextBox { name = MainMenuWelcomeMessage }\n"
              " Button { name = MainMenuNewGameButton } Button { name = MainMenuContinueButton }\n"
              " Button { name = MainMenuChoosePlayerButton }"
              " Button { name = MainMenuHighScoresButton }\n"
              " Button { name = MainMenuOptionsButton } Button { name = MainMenuQuitButton } }");
        // What the other menus are does not matter here, only where they open.
        Write("assets/gui/layouts/menus/highScores.txt", "Panel { name = HighScoresWindow }");
        Write("assets/gui/layouts/menus/optionsMenu.txt", "Panel { name = OptionsMenuWindow }");
        Write("assets/gui/layouts/menus/quitGameMenu.txt", "Panel { name = QuitGameMenuWindow }");
    }
    void SetUp() override
    {
        MenuFlowTest::SetUp();
        kxCProfileManager::Create();
        ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    }
};

TEST_F(MainMenuButtonsTest, FourButtonsOpenTheirMenuOverTheMainMenu)
{
    const struct
    {
        const char* button;
        const char* window;
    } cases[] = {
        {"MainMenuChoosePlayerButton", "ChoosePlayerMenuWindow"},
        {"MainMenuHighScoresButton", "HighScoresWindow"},
        {"MainMenuOptionsButton", "OptionsMenuWindow"},
        {"MainMenuQuitButton", "QuitGameMenuWindow"},
    };
    kxCWindow* menu = Open("gui/layouts/menus/mainMenu.txt");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(Enabled(c.button));
        Press(c.button);
        kxCWindow* opened = Find(c.window);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->GetParent(), menu);
        EXPECT_TRUE(opened->IsModal());
        gWindowManager->CloseWindow(false, opened);
    }
}

TEST_F(MainMenuButtonsTest, ANewOrContinuedGameWaitsForTheCoveredScreen)
{
    const struct
    {
        const char* location;
        const char* button;
        const char* scene;
    } cases[] = {
        {"", "MainMenuNewGameButton", "levels/demo/demo.txt"},
        {"levels/cellar/cellar.txt", "MainMenuContinueButton", "levels/cellar/cellar.txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        gProfileManager->GetCurrentPlayer()->SetCurrentLocation(c.location);
        kxCWindow* menu = Open("gui/layouts/menus/mainMenu.txt");
        Settle();
        ASSERT_EQ(FindScreenFade()->GetFadeValue(), kxIScreenFade::kClear);
        Press(c.button);
        EXPECT_STREQ(kxCHOGCore::Instance()->TakePendingScene().CStr(), c.scene);
        // The menu stays under the darkening screen until the fade has settled covered.
        EXPECT_EQ(Find("MainMenuWindow"), menu);
        EXPECT_TRUE(menu->IsClosing());
        Settle();
        EXPECT_EQ(Find("MainMenuWindow"), nullptr);
    }
}

} // namespace
