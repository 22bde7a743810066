// The play layer's menus over the window manager with an empty scene: a scratch folder with the
// layouts a case writes, the game's own menu factory, a string table that answers every label
// with itself, the thread manager and the key input handler, and a recorder of the master
// volume the audio manager is given.
#pragma once

#include "FrameworkTestSupport.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/CGame.h"

#include <string>
#include <vector>

namespace playtest
{

class EchoStrings : public TS50::kxIStringTable
{
public:
    TS50::TString GetString(const TS50::TString& label) override { return label; }
};

// Only the master volume is looked at; the rest is silence.
class VolumeRecorder : public TS50::kxIAudioManager
{
public:
    void PlayMusic(TS50::TString) override {}
    void Stop(TS50::TString) override {}
    bool IsPlaying(TS50::TString) override { return false; }
    void StopAll(bool) override {}
    void SetGroupVolume(float, int) override {}
    void SetMasterVolume(float volume) override { volumes.push_back(volume); }
    void Play(TS50::TString, bool, bool, int) override {}

    std::vector<float> volumes;
};

class MenuTest : public frameworktest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        WriteLayouts();
        Index();
        TS50::gStringTable = &mStrings;
        TS50::gAudioManager = &mAudio;
        TS50::kxCThreadManager::Create();
        TS50::kxCKeyInputHandler::Create();
        mGame.CreateFactories();
        TS50::kxCWindowManager::Create(std::make_shared<TS50::kxIScene>());
        TS50::gWindowManager->LoadLayout("gui/layouts/misc/screenFade.txt", false,
                                         TS50::gRootWindow);
        TS50::gWindowManager->AttachPending();
    }
    void TearDown() override
    {
        TS50::kxCWindowManager::Destroy();
        TS50::CGame::DeleteFactories();
        TS50::kxCKeyInputHandler::Destroy();
        TS50::kxCThreadManager::Destroy();
        delete TS50::gProfileManager;
        TS50::gProfileManager = nullptr;
        TS50::kxCHOGCore::DeleteInstance();
        TS50::gAudioManager = nullptr;
        TS50::gStringTable = nullptr;
        FolderTest::TearDown();
    }

    // The layouts of the screen fade and the menus, with the controls the game looks up.
    virtual void WriteLayouts()
    {
        Write("assets/appSettings.txt", "firstScene = levels/demo/demo.txt\n");
        Write("assets/gui/layouts/misc/screenFade.txt",
              "kxCHOGScreenFade { name = ScreenFadeWindow width = 1024 height = 768\n"
              " fadeAlphaPercentage = 100\n"
              " TextBox { name = SavingDataMessage } }");
        Write("assets/gui/layouts/menus/mainMenu.txt",
              "kxCHOGMainMenu { name = MainMenuWindow\n"
              " TextBox { name = MainMenuWelcomeMessage }\n"
              " Button { name = MainMenuNewGameButton } Button { name = MainMenuContinueButton }\n"
              " Button { name = MainMenuChoosePlayerButton } }");
        Write(
            "assets/gui/layouts/menus/choosePlayerMenu.txt",
            "kxCHOGChoosePlayerMenu { name = ChoosePlayerMenuWindow\n"
            " TextButton { name = ChoosePlayerProfile0 } TextButton { name = ChoosePlayerProfile1 "
            "}\n"
            " TextButton { name = ChoosePlayerProfile2 } Button { name = ChoosePlayerEditButton }\n"
            " Button { name = ChoosePlayerOKButton } Button { name = ChoosePlayerNewButton }\n"
            " Button { name = ChoosePlayerDeleteButton } }");
        Write("assets/gui/layouts/menus/newPlayerMenu.txt",
              "kxCHOGNewPlayerMenu { name = NewPlayerMenuWindow\n"
              " TextButton { name = NewPlayerTextField }\n"
              // The overlay lets a test see whether the cursor shows.
              " TextBox { name = NewPlayerCursor fadeAlphaPercentage = 1 }\n"
              " RadioButton { name = NewPlayerRadioCasual radioValue = true }\n"
              " RadioButton { name = NewPlayerRadioChallenge }\n"
              " Button { name = NewPlayerOkButton xPos = -110 }\n"
              " Button { name = NewPlayerCancelButton xPos = 110 } }");
        Write("assets/gui/layouts/menus/confirmMenu.txt",
              "kxCHOGConfirmMenu { name = ConfirmMenuWindow\n"
              " TextBox { name = ConfirmMenuTitle } TextBox { name = ConfirmMenuMessage }\n"
              " Button { name = ConfirmYesButton } Button { name = ConfirmNoButton } }");
        Write("assets/gui/layouts/menus/infoBox.txt",
              "kxCHOGInfoBoxMenu { name = InfoBoxWindow\n TextBox { name = InfoBoxTitle }\n"
              " TextBox { name = InfoBoxMessage } Button { name = InfoBoxButton } }");
    }

    // Loads the layout modal over parent (the root when none) and attaches it.
    static TS50::kxCWindow* Open(const char* layout, TS50::kxCWindow* parent = nullptr)
    {
        TS50::kxCWindow* window =
            TS50::gWindowManager->LoadLayout(layout, true, parent ? parent : TS50::gRootWindow);
        TS50::gWindowManager->AttachPending();
        return window;
    }
    // One game step of the window tree.
    static void Step(int ms = 16) { TS50::gWindowManager->UpdateWindows(ms); }
    // Steps until the screen fade has settled (key input is dropped while it moves).
    static void Settle()
    {
        for (int i = 0; i < 20 && TS50::IsScreenFading(); ++i)
            Step(66);
    }
    static TS50::kxCWindow* Find(const char* name)
    {
        return TS50::gWindowManager->FindWindow(name);
    }
    static TS50::kxCButton* Button(const char* name)
    {
        return dynamic_cast<TS50::kxCButton*>(Find(name));
    }
    static bool Enabled(const char* name) { return Button(name) && Button(name)->IsEnabled(); }
    // Runs the button's action inside a step, as a click does once its delay has run out.
    static void Press(const char* name)
    {
        TS50::kxCButton* button = Button(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->GetAction(), nullptr) << name;
        TS50::gWindowManager->SetUpdating(true);
        button->GetAction()->Run();
        TS50::gWindowManager->SetUpdating(false);
        Step(0);
    }
    static std::string TextOf(const char* name)
    {
        auto* box = dynamic_cast<TS50::kxCTextBox*>(Find(name));
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }

    EchoStrings mStrings;
    VolumeRecorder mAudio;
    TS50::CGame mGame;
};

} // namespace playtest
