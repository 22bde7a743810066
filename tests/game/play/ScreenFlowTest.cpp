// The screens of the game's start: the splash sequence's clock and clicks, the main menu's
// buttons for the player, the quit question's answers and the info box about a damaged save or
// progress that could not be saved, built from layouts by the game's own menu factory.

#include "tests/support/game/EchoStrings.h"
#include "tests/support/game/FrameworkSingletons.h"

#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/DiskFaults.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/CGame.h"
#include "game/play/kxCHOGSplashScreens.h"

#include <algorithm>
#include <optional>
#include <string>

using namespace TS50;

namespace
{

class ScreenFlowTest : public gametest::GameFolderTest
{
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        Write("assets/gui/layouts/misc/screenFade.txt",
              "kxCHOGScreenFade { name = ScreenFadeWindow }");
        Write("assets/gui/layouts/misc/splashSequence.txt",
              "kxCHOGSplashScreens { name = SplashScreensWindow\n"
              " Button { name = SplashScreen3 } Button { name = SplashScreen2 }"
              " Button { name = SplashScreen1 } }");
        Write(
            "assets/gui/layouts/menus/mainMenu.txt",
            "kxCHOGMainMenu { name = MainMenuWindow\n"
            " TextBox { name = MainMenuWelcomeMessage }\n"
            " Button { name = MainMenuNewGameButton } Button { name = MainMenuContinueButton }\n"
            " Button { name = MainMenuChoosePlayerButton } Button { name = MainMenuQuitButton } }");
        Write("assets/gui/layouts/menus/newPlayerMenu.txt",
              "kxCHOGNewPlayerMenu { name = NewPlayerMenuWindow }");
        Write("assets/gui/layouts/menus/quitGameMenu.txt",
              "kxCHOGQuitMenu { name = QuitGameMenuWindow\n"
              " Button { name = QuitConfirmYesButton } Button { name = QuitConfirmNoButton } }");
        Write("assets/gui/layouts/menus/infoBox.txt",
              "kxCHOGInfoBoxMenu { name = InfoBoxWindow\n TextBox { name = InfoBoxTitle }\n"
              " TextBox { name = InfoBoxMessage } Button { name = InfoBoxButton } }");
        Index();
        mStrings.texts["welcome"] = "Welcome, %s! 100%";
        gStringTable = &mStrings;
        mSingletons.emplace();
        mGame.CreateFactories();
        mSingletons->MakeWindowManager();
        gWindowManager->LoadLayout("gui/layouts/misc/screenFade.txt", false, gRootWindow);
        gWindowManager->AttachPending();
    }
    void TearDown() override
    {
        kxCHOGCore::DeleteInstance();
        CGame::DeleteFactories();
        mSingletons.reset();
        GameFolderTest::TearDown();
    }

    kxCWindow* Open(const char* layout)
    {
        kxCWindow* window = gWindowManager->LoadLayout(layout, true, gRootWindow);
        gWindowManager->AttachPending();
        return window;
    }
    // Steps of stepMs (the last one shorter) until ms have passed, as the game's loop runs them.
    static void RunSteps(int ms, int stepMs)
    {
        for (; ms > 0; ms -= stepMs)
            gWindowManager->UpdateWindows(std::min(ms, stepMs));
    }
    static kxCWindow* Find(const char* name) { return gWindowManager->FindWindow(name); }
    static kxCButton* Button(const char* name) { return dynamic_cast<kxCButton*>(Find(name)); }
    static std::string TextOf(const char* name)
    {
        auto* box = dynamic_cast<kxCTextBox*>(Find(name));
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }
    // The buttons of the list that show, in list order.
    static std::string Shown(std::initializer_list<const char*> names)
    {
        std::string shown;
        for (const char* name : names)
            if (Button(name) && Button(name)->IsEnabled())
                shown += (shown.empty() ? "" : " ") + std::string(name);
        return shown;
    }

    std::optional<gametest::FrameworkSingletons> mSingletons;
    gametest::EchoStrings mStrings;
    CGame mGame;
};

} // namespace

TEST_F(ScreenFlowTest, TheSplashShowsEachPictureFourSecondsThenTheMainMenu)
{
    kxCProfileManager::Create();
    FindScreenFade()->StartFade(kxIScreenFade::kCovered);
    auto* splash = static_cast<kxCHOGSplashScreens*>(Open("gui/layouts/misc/splashSequence.txt"));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetScreenEnd(), 4);
    EXPECT_EQ(FindScreenFade()->GetFadeTarget(), kxIScreenFade::kClear);
    EXPECT_EQ(Button("SplashScreen1")->GetClickDelay(), 1);

    // Steps of a fast machine, the screen fading in meanwhile: four seconds from the start.
    RunSteps(3999, 16);
    EXPECT_EQ(splash->GetCurrentScreen(), 1);
    gWindowManager->UpdateWindows(1);
    EXPECT_EQ(splash->GetCurrentScreen(), 2);
    EXPECT_FALSE(Button("SplashScreen1")->IsEnabled());

    // The quit question stops the clock until it closes.
    kxCWindow* quit = Open("gui/layouts/menus/quitGameMenu.txt");
    gWindowManager->UpdateWindows(10000);
    EXPECT_EQ(splash->GetCurrentScreen(), 2);
    gWindowManager->CloseWindow(false, quit);

    // A click skips the picture on the next step.
    Button("SplashScreen2")->Click();
    gWindowManager->UpdateWindows(1);
    gWindowManager->UpdateWindows(1);
    EXPECT_EQ(splash->GetCurrentScreen(), 3);
    EXPECT_EQ(Find("MainMenuWindow"), nullptr);
    gWindowManager->UpdateWindows(4000);
    EXPECT_EQ(Find("SplashScreensWindow"), nullptr);
    EXPECT_NE(Find("MainMenuWindow"), nullptr);
}

// However long the first step (it comes only after the whole start-up) and however slow the
// steps that fade the screen in, the first picture then stands and takes clicks for all its time
// but the fade-in's 400 ms, the part of a step the fade's last one did not need, and the step in
// which the fade settles (whose clicks come while it is still fading).
TEST_F(ScreenFlowTest, TheFirstPictureTakesClicksForItsTimeHoweverSlowTheStepsThatFadeItIn)
{
    const struct
    {
        int firstMs; // the first step, after the start-up
        int stepMs;  // each later step
    } cases[] = {{16, 16}, {16, 100}, {16, 250}, {16, 600}, {5000, 40}, {5000, 600}};
    kxCProfileManager::Create();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "first step " << c.firstMs << " ms, then " << c.stepMs);
        FindScreenFade()->SetOpaque();
        auto* splash =
            static_cast<kxCHOGSplashScreens*>(Open("gui/layouts/misc/splashSequence.txt"));
        ASSERT_NE(splash, nullptr);
        int clickableMs = 0;
        for (int elapsed = 0; splash->GetCurrentScreen() == 1 && elapsed < 20000;)
        {
            const int ms = elapsed == 0 ? c.firstMs : c.stepMs;
            // A step's clicks come before its update, so they count when the fade was settled.
            const bool clickable = !FindScreenFade()->IsFading();
            gWindowManager->UpdateWindows(ms);
            elapsed += ms;
            clickableMs += clickable ? ms : 0;
        }
        EXPECT_EQ(splash->GetCurrentScreen(), 2);
        EXPECT_GE(clickableMs, kxCHOGSplashScreens::kScreenMs - kxIScreenFade::kCovered -
                                   kxIScreenFade::kMaxStep - c.stepMs);
        gWindowManager->CloseWindow(false, splash);
        gWindowManager->UpdateWindows(0);
    }
}

TEST_F(ScreenFlowTest, TheMainMenuOffersWhatThePlayerCanDo)
{
    const std::initializer_list<const char*> buttons = {
        "MainMenuNewGameButton", "MainMenuContinueButton", "MainMenuChoosePlayerButton",
        "MainMenuQuitButton"};

    // Nobody has played yet: nothing to press, and the new-player menu opens at once.
    kxCProfileManager::Create();
    kxCWindow* menu = Open("gui/layouts/menus/mainMenu.txt");
    EXPECT_EQ(Shown(buttons), "");
    EXPECT_STREQ(TextOf("MainMenuWelcomeMessage").c_str(), "");
    gWindowManager->UpdateWindows(16);
    ASSERT_NE(Find("NewPlayerMenuWindow"), nullptr);
    EXPECT_EQ(Find("NewPlayerMenuWindow")->GetParent(), menu);
    gWindowManager->CloseWindow(false, menu);

    // A player without a game to continue, then one with.
    ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    Open("gui/layouts/menus/mainMenu.txt");
    EXPECT_EQ(Shown(buttons),
              "MainMenuNewGameButton MainMenuChoosePlayerButton MainMenuQuitButton");
    // The name takes the place of "%s" only; the rest of the text stays as it is.
    EXPECT_STREQ(TextOf("MainMenuWelcomeMessage").c_str(), "Welcome, Ada! 100%");
    gWindowManager->CloseWindow(false, Find("MainMenuWindow"));
    gProfileManager->GetCurrentPlayer()->SetCurrentLocation("levels/cellar.txt");
    Open("gui/layouts/menus/mainMenu.txt");
    EXPECT_EQ(Shown(buttons),
              "MainMenuContinueButton MainMenuChoosePlayerButton MainMenuQuitButton");

    // Quit asks over the menu.
    Button("MainMenuQuitButton")->GetAction()->Run();
    gWindowManager->AttachPending();
    ASSERT_NE(Find("QuitGameMenuWindow"), nullptr);
    EXPECT_EQ(Find("QuitGameMenuWindow")->GetParent(), Find("MainMenuWindow"));
}

TEST_F(ScreenFlowTest, YesEndsTheGameAndNoClosesTheQuestion)
{
    Open("gui/layouts/menus/quitGameMenu.txt");
    Button("QuitConfirmNoButton")->GetAction()->Run();
    EXPECT_EQ(Find("QuitGameMenuWindow"), nullptr);
    EXPECT_FALSE(kxCHOGCore::Instance()->IsQuitRequested());

    Open("gui/layouts/menus/quitGameMenu.txt");
    Button("QuitConfirmYesButton")->GetAction()->Run();
    EXPECT_TRUE(kxCHOGCore::Instance()->IsQuitRequested());
    EXPECT_NE(Find("QuitGameMenuWindow"), nullptr);
}

// Yes saves first. When the disk refuses the save, the player reads that in the info box, and
// the game ends only once the box is closed.
TEST_F(ScreenFlowTest, YesWithProgressThatCannotBeSavedTellsThePlayerBeforeTheGameEnds)
{
    kxCProfileManager::Create();
    ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    Open("gui/layouts/menus/mainMenu.txt");
    gProfileManager->SetString("hints", "3");
    Open("gui/layouts/menus/quitGameMenu.txt");
    {
        ScopedDiskFault full(DiskFault::kFullDisk);
        Button("QuitConfirmYesButton")->GetAction()->Run();
    }
    gWindowManager->UpdateWindows(16);
    gWindowManager->AttachPending();
    EXPECT_FALSE(kxCHOGCore::Instance()->IsQuitRequested());
    ASSERT_NE(Find("InfoBoxWindow"), nullptr);
    EXPECT_STREQ(TextOf("InfoBoxMessage").c_str(), "savefailed");
    gWindowManager->UpdateWindows(16);
    EXPECT_FALSE(kxCHOGCore::Instance()->IsQuitRequested());

    Button("InfoBoxButton")->GetAction()->Run();
    gWindowManager->UpdateWindows(16);
    gWindowManager->AttachPending();
    EXPECT_TRUE(kxCHOGCore::Instance()->IsQuitRequested());
    // Told once: the box did not come back.
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);

    // With a disk that takes the save, Yes ends the game at once and the change is on disk.
    kxCHOGCore::Instance()->SetQuitRequested(false);
    gWindowManager->CloseWindow(false, Find("QuitGameMenuWindow"));
    gProfileManager->SetString("hints", "4");
    Open("gui/layouts/menus/quitGameMenu.txt");
    Button("QuitConfirmYesButton")->GetAction()->Run();
    EXPECT_TRUE(kxCHOGCore::Instance()->IsQuitRequested());
    gWindowManager->AttachPending();
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);
    EXPECT_EQ(kxCDataFile("user00").GetInt("hints"), 4);
}

TEST_F(ScreenFlowTest, ADamagedSaveIsToldOnceInTheInfoBoxAndOkLeadsToTheMainMenu)
{
    Write("user/globalValues.dat", "not a data file");
    kxCProfileManager::Create();
    ASSERT_TRUE(gProfileManager->IsSaveDamaged());
    kxCWindow* menu = Open("gui/layouts/menus/mainMenu.txt");
    gWindowManager->UpdateWindows(16);
    gWindowManager->AttachPending();
    ASSERT_NE(Find("InfoBoxWindow"), nullptr);
    EXPECT_STREQ(TextOf("InfoBoxMessage").c_str(), "savecorrupt");
    EXPECT_STREQ(TextOf("InfoBoxTitle").c_str(), "");
    gWindowManager->UpdateWindows(16);
    gWindowManager->AttachPending();
    EXPECT_EQ(Find("InfoBoxWindow")->GetParent(), gRootWindow);

    // OK with the main menu under it: the box goes, the menu stays, and the question is over.
    Button("InfoBoxButton")->GetAction()->Run();
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);
    EXPECT_EQ(Find("MainMenuWindow"), menu);
    gWindowManager->UpdateWindows(16);
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(Find("InfoBoxWindow"), nullptr);
    EXPECT_FALSE(gProfileManager->CheckCorruptSave());

    // Without a main menu, OK opens one.
    gWindowManager->CloseWindow(false, menu);
    Open("gui/layouts/menus/infoBox.txt");
    Button("InfoBoxButton")->GetAction()->Run();
    EXPECT_NE(Find("MainMenuWindow"), nullptr);
}
