// The options menu's values (applied as they change, stored by Done, saved only when
// something changed), the language menu, the pause menu's pause, save and quit, the quit
// question's pause, and the adverts page's links.
#include "MenuTestSupport.h"

#include "core/platform/WebAddress.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/kxCCheckBox.h"
#include "game/framework/gui/kxCSlider.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCHOGAdvertMenu.h"
#include "game/play/kxCHOGOptionsMenu.h"

using namespace TS50;
using menutest::MenuTest;

namespace
{

// Opens the options, language, pause, quit and advert menus from small layouts, for one casual
// player named Ada.
class OptionsAndPauseMenus : public MenuTest
{
protected:
    void WriteLayouts() override
    {
        // This main menu has no controls; it only serves as the parent the options menu opens
        // over.
        Write("assets/gui/layouts/menus/mainMenu.txt", "kxCHOGMainMenu { name = MainMenuWindow }");
        Write(
            "assets/gui/layouts/menus/optionsMenu.txt",
            "kxCHOGOptionsMenu { name = OptionsMenuWindow\n"
            " CheckBox { name = OptionsToggleFullScreen } CheckBox { name = OptionsToggleMute }\n"
            " Slider { name = OptionsSfxVolumeSlider } Slider { name = OptionsMusicVolumeSlider }\n"
            " Button { name = OptionsLanguageButton } Button { name = OptionsDoneButton }\n"
            " Button { name = OptionsCreditsButton } }");
        Write("assets/gui/layouts/menus/languageMenu.txt",
              "kxCHOGLanguageMenu { name = LanguageMenuWindow\n"
              " Button { name = LangEngButton } Button { name = LangFrButton } }");
        Write("assets/gui/layouts/game/pauseMenu.txt",
              "kxCHOGPauseMenu { name = PauseMenuWindow\n"
              " Button { name = PauseContinueButton } Button { name = PauseOptionsButton }\n"
              " Button { name = PauseQuitButton } Button { name = PauseSaveButton }\n"
              " Button { name = PauseAdvertButton } }");
        Write("assets/gui/layouts/menus/quitGameMenu.txt",
              "kxCHOGQuitMenu { name = QuitGameMenuWindow\n"
              " Button { name = QuitConfirmYesButton } Button { name = QuitConfirmNoButton } }");
        Write("assets/gui/layouts/menus/advertMenu.txt",
              "kxCHOGAdvertMenu { name = AdvertMenuWindow\n"
              " Button { name = AdvertPlayButton1 } Button { name = AdvertPlayButton2 }\n"
              " Button { name = AdvertPlayButton3 } Button { name = AdvertPlayButton4 }\n"
              " Button { name = AdvertDoneButton } }");
    }
    void SetUp() override
    {
        MenuTest::SetUp();
        ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
        gEffectsVolume = 750;
        gMusicVolume = 750;
        gMuteAll = false;
        // Full screen starts off so that Done turning it on can be seen; the base TearDown turns
        // it back on.
        gFullScreen = false;
    }
    kxCHOGOptionsMenu* OpenOptions(kxCWindow* parent = nullptr)
    {
        // Null when the layout does not make a kxCHOGOptionsMenu.
        return dynamic_cast<kxCHOGOptionsMenu*>(Open(kxCHOGOptionsMenu::kLayout, parent));
    }
    // A level window as the game makes it, not loaded: enough to be paused and saved.
    kxCHOGGameLevel* AddLevel()
    {
        // Added straight to the root rather than loaded from a layout.
        auto* level = new kxCHOGGameLevel(gProfileManager->GetCurrentPlayer());
        gRootWindow->AddChild(level);
        return level;
    }
};

TEST_F(OptionsAndPauseMenus, VolumesApplyAsTheyChangeAndDoneStoresAndSavesThem)
{
    // Saved, so the next change is the only thing left to write.
    gProfileManager->Save(false);
    kxCHOGOptionsMenu* menu = OpenOptions();
    ASSERT_NE(menu, nullptr);
    // The stored 750 shows in the menu as 0.75, the stored value over 1000.
    EXPECT_FLOAT_EQ(menu->sfxVolume, 0.75f);
    EXPECT_FALSE(menu->muteAll);

    // The music follows its knob every frame; the effects wait for the knob's release.
    menu->musicVolume = 0.5f;
    // With 0.7499 the effects stay at 750 until the knob is released. The release then stores 749:
    // 0.7499 times 1000 is 749.9, the check expects 749, and group 0 gets 0.749.
    menu->sfxVolume = 0.7499f;
    // One frame applies the music at once: 0.5 becomes 500 in the global and in the player file,
    // and 0.5 in group 1.
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(gMusicVolume, 500);
    EXPECT_EQ(PlayerFile()->GetInt("musicVol"), 500);
    EXPECT_FLOAT_EQ(audio.groupVolume[1], 0.5f);
    EXPECT_FLOAT_EQ(audio.groupVolume[0], 0.75f);
    EXPECT_TRUE(audio.played.empty());
    // Running the slider's action stands for the knob's release and plays the feedback sound once.
    FindControl<kxCSlider>(menu, "OptionsSfxVolumeSlider")->GetAction()->Run();
    EXPECT_EQ(gEffectsVolume, 749);
    EXPECT_EQ(PlayerFile()->GetInt("sfxVol"), 749);
    EXPECT_FLOAT_EQ(audio.groupVolume[0], 0.749f);
    ASSERT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(audio.played[0], (frameworktest::RecordingAudio::Played{
                                   "audio/sfx/volSliderFeedback.ogg", false, false, 0}));

    // Mute silences both groups at once; Done keeps them silent over the sliders' values.
    FindControl<kxCCheckBox>(menu, "OptionsToggleMute")->Toggle();
    // Muting sets group 0 to 0 at once, before Done is pressed.
    EXPECT_TRUE(gMuteAll);
    EXPECT_EQ(PlayerFile()->GetInt("muteAll"), 1);
    EXPECT_FLOAT_EQ(audio.groupVolume[0], 0.0f);
    FindControl<kxCCheckBox>(menu, "OptionsToggleFullScreen")->Toggle();
    EXPECT_FALSE(gFullScreen) << "full screen is stored by Done only";
    // The player file holds unsaved changes here, so Done has something to save.
    ASSERT_TRUE(PlayerFile()->IsDirty());
    // Done closes the menu and leaves both groups silent while muted. It also stores full screen
    // in the global and the file, and saves the file.
    Press("OptionsDoneButton");
    EXPECT_EQ(Find("OptionsMenuWindow"), nullptr);
    EXPECT_FLOAT_EQ(audio.groupVolume[0], 0.0f);
    EXPECT_FLOAT_EQ(audio.groupVolume[1], 0.0f);
    EXPECT_TRUE(gFullScreen);
    EXPECT_EQ(PlayerFile()->GetInt("fullScr"), 1);
    EXPECT_FALSE(PlayerFile()->IsDirty()) << "Done saves what changed";

    // Done with nothing changed starts no save job.
    const int jobs = gThreadManager->GetThreadCount();
    // The menu is opened and closed with no change in between, so the thread count must be the
    // same before and after.
    OpenOptions();
    gWindowManager->UpdateWindows(16);
    Press("OptionsDoneButton");
    EXPECT_EQ(gThreadManager->GetThreadCount(), jobs);
}

TEST_F(OptionsAndPauseMenus, TheLanguageIsChosenFromTheMainMenuOnly)
{
    kxCWindow* main = Open("gui/layouts/menus/mainMenu.txt");
    // The options open over the main menu, which is the case where the language button is enabled.
    OpenOptions(main);
    EXPECT_TRUE(Button("OptionsLanguageButton")->IsEnabled());
    // The language button closes both the options and the main menu and opens the language menu in
    // their place.
    Press("OptionsLanguageButton");
    EXPECT_EQ(Find("MainMenuWindow"), nullptr);
    EXPECT_EQ(Find("OptionsMenuWindow"), nullptr);
    ASSERT_NE(Find("LanguageMenuWindow"), nullptr);
    // The French button passes the code 1 to the string table, and then the main menu comes back.
    Press("LangFrButton");
    EXPECT_EQ(strings.language, "1");
    EXPECT_EQ(Find("LanguageMenuWindow"), nullptr);
    EXPECT_NE(Find("MainMenuWindow"), nullptr) << "the player is back at the main menu";

    // During play the options come from the pause menu, without the language button.
    gWindowManager->CloseWindow(false, Find("MainMenuWindow"));
    // With the main menu closed, the options open from the pause menu as its child, and the
    // language button is disabled.
    Open("gui/layouts/game/pauseMenu.txt");
    Press("PauseOptionsButton");
    ASSERT_NE(Find("OptionsMenuWindow"), nullptr);
    EXPECT_EQ(Find("OptionsMenuWindow")->GetParent(), Find("PauseMenuWindow"));
    EXPECT_FALSE(Button("OptionsLanguageButton")->IsEnabled());
}

TEST_F(OptionsAndPauseMenus, PauseAndQuitMenusHoldTheLevelStillUntilTheLastGoes)
{
    // The level is paused while either menu is up. Closing the quit question leaves it paused
    // under the pause menu, and only Continue, which closes the last menu, resumes it.
    kxCHOGGameLevel* level = AddLevel();
    kxCWindow* pause = Open("gui/layouts/game/pauseMenu.txt");
    EXPECT_TRUE(level->IsPaused());
    kxCWindow* quit = Open("gui/layouts/menus/quitGameMenu.txt");
    Press("QuitConfirmNoButton");
    EXPECT_EQ(Find("QuitGameMenuWindow"), nullptr);
    EXPECT_TRUE(level->IsPaused()) << "the pause menu is still open";
    (void)quit;
    Press("PauseContinueButton");
    EXPECT_EQ(Find("PauseMenuWindow"), nullptr);
    EXPECT_FALSE(level->IsPaused());
    (void)pause;

    // The quit question alone pauses the level too. Yes asks the core to quit and leaves the level
    // paused.
    Open("gui/layouts/menus/quitGameMenu.txt");
    EXPECT_TRUE(level->IsPaused());
    Press("QuitConfirmYesButton");
    EXPECT_TRUE(kxCHOGCore::Instance()->IsQuitRequested());
    EXPECT_TRUE(level->IsPaused()) << "the question stays up until the program ends";
}

TEST_F(OptionsAndPauseMenus, SaveWritesOnceAndQuitEntersTheScoreBeforeTheLevelCloses)
{
    AddLevel();
    Open("gui/layouts/game/pauseMenu.txt");
    // The score is stored as the string 3000 and appears as the number 3000 at the top of the high
    // score table once the level is quit.
    PlayerFile()->SetString("score", "3000");
    const int jobs = gThreadManager->GetThreadCount();
    // The first save starts one thread. The second finds nothing changed and starts none, and the
    // pause menu stays open.
    Press("PauseSaveButton");
    EXPECT_EQ(gThreadManager->GetThreadCount(), jobs + 1);
    Press("PauseSaveButton");
    EXPECT_EQ(gThreadManager->GetThreadCount(), jobs + 1) << "nothing left to write";
    EXPECT_NE(Find("PauseMenuWindow"), nullptr);

    // Quit closes the pause menu, asks the core to return to the main menu, sets the fade to cover
    // the screen and enters the score, while the level window stays.
    Press("PauseQuitButton");
    EXPECT_EQ(Find("PauseMenuWindow"), nullptr);
    EXPECT_TRUE(kxCHOGCore::Instance()->IsReturnToMainMenu());
    EXPECT_EQ(FindScreenFade()->GetFadeTarget(), kxIScreenFade::kCovered);
    EXPECT_EQ(kxCHOGHighScoresMenu::GetTable()[0].score, 3000);
    EXPECT_STREQ(kxCHOGHighScoresMenu::GetTable()[0].name.CStr(), "Ada");
    EXPECT_NE(Find("kxCHOGGameLevel"), nullptr) << "the game object closes the level later";
}

TEST_F(OptionsAndPauseMenus, AdvertButtonsOpenOnlyWebAddresses)
{
    const struct
    {
        const char* file;
        // Per button 1 to 4: its address, "-" for no action, "off" for hidden.
        std::vector<std::string> buttons;
    } cases[] = {
        {"https://a.example/1\nhttp://b.example/2\nHTTPS://c.example/3\n",
         {"https://a.example/1", "http://b.example/2", "HTTPS://c.example/3", "-"}},
        {"", {"-", "-", "-", "-"}},
        {"https://a.example/1\r\n\r\nhttps://c.example/3",
         {"https://a.example/1", "off", "https://c.example/3", "-"}},
        {"file:///etc/passwd\n-x https://a\njavascript:alert(1)\nhttps://a.example/a b\n",
         {"off", "off", "off", "off"}},
        {"https://\nftp://x.example/\n\n", {"off", "off", "off", "-"}},
    };
    Open("gui/layouts/game/pauseMenu.txt");
    for (const auto& c : cases)
    {
        // The file is rewritten and indexed again each round before the menu opens, so each
        // opening sees the current file.
        Write("assets/gui/layouts/menus/adverts.txt", c.file);
        Index();
        Press("PauseAdvertButton");
        ASSERT_NE(Find("AdvertMenuWindow"), nullptr);
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "AdvertPlayButton" + std::to_string(i + 1);
            kxCButton* button = Button(name.c_str());
            std::string seen = "-";
            if (!button->IsEnabled())
                seen = "off";
            else if (auto* link = dynamic_cast<kxCHOGAdvertMenu::fncAdAction*>(button->GetAction()))
                seen = link->GetAddress().CStr();
            EXPECT_EQ(seen, c.buttons[size_t(i)]) << c.file << " button " << i + 1;
        }
        // Done closes the advert menu, so the next case opens a new one.
        Press("AdvertDoneButton");
        EXPECT_EQ(Find("AdvertMenuWindow"), nullptr);
    }
}

TEST_F(OptionsAndPauseMenus, TheAdvertsListIsReadWithinItsLimits)
{
    std::string many;
    // With fifty lines past kMaxLinks, the list is cut off at kMaxLinks.
    for (int i = 0; i < kxCHOGAdvertMenu::kMaxLinks + 50; ++i)
        many += "https://x.example/" + std::to_string(i) + "\n";
    EXPECT_EQ(kxCHOGAdvertMenu::SplitAdverts(many).size(), size_t(kxCHOGAdvertMenu::kMaxLinks));

    // A file one byte over kMaxBytes reads as an empty string, and an address of 3008 characters
    // is not a web address.
    Write("assets/gui/layouts/menus/adverts.txt",
          std::string(kxCHOGAdvertMenu::kMaxBytes + 1, 'h'));
    Index();
    EXPECT_EQ(kxCHOGAdvertMenu::ReadAdverts(), "");
    EXPECT_FALSE(IsWebAddress("https://" + std::string(3000, 'a')));
}

} // namespace
