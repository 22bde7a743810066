/*
 * Builds the main menu each time it is set up. The fade overlay is put back on top and faded
 * clear, the menu music restarts, and Refresh writes the welcome text and binds each button to its
 * action and enabled state. Whether a profile exists comes from the global file's "lastProfile"
 * value, where -1 means none; with none, the first Update loads the new-player menu as a child of
 * this one. The new-game and continue actions close the main menu before handing over to the core.
 */
#include "game/play/kxCHOGMainMenu.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/MenuControls.h"

namespace TS50
{

namespace
{

int LastProfile()
{
    // -1 also stands for no profile manager, so later calls guarded by LastProfile() >= 0 never
    // reach a null manager.
    return gProfileManager ? gProfileManager->GetGlobalFile()->GetInt("lastProfile") : -1;
}

// The welcome text takes the player's name in place of its "%s". It comes from the content, so
// it is never used as a format: a stray "%" in a translation cannot read past the name.
TString Welcome(const TString& name)
{
    TString text = gStringTable ? gStringTable->GetString("welcome") : TString("welcome");
    const std::string pattern = text.CStr();
    // Only the first "%s" is replaced: with the name "Player1", "Hello %s" gives "Hello Player1",
    // and a text without "%s" comes back unchanged.
    const size_t at = pattern.find("%s");
    if (at == std::string::npos)
        return text;
    return TString((pattern.substr(0, at) + name.CStr() + pattern.substr(at + 2)).c_str());
}

void StartFadeIn()
{
    if (kxIScreenFade* fade = FindScreenFade())
        fade->StartFade(kxIScreenFade::kClear);
}

} // namespace

void kxCHOGMainMenu::SetUp()
{
    // Taken out and put back, the fade overlay draws over the menu just added.
    if (kxCWindow* fade = gWindowManager ? gWindowManager->FindWindow("ScreenFadeWindow") : nullptr)
    {
        fade->RemoveFromScene();
        fade->AddToScene();
    }
    StartFadeIn();
    mNoProfile = LastProfile() == -1;
    if (gAudioManager)
    {
        gAudioManager->StopAll(true);
        gAudioManager->PlayMusic(kMusic);
    }
    const bool canContinue = LastProfile() >= 0 && gProfileManager->HasCurrentLocation();
    Refresh(mNoProfile, canContinue);
}

void kxCHOGMainMenu::Refresh(bool noProfile, bool canContinue)
{
    if (auto* welcome = FindControl<kxCTextBox>(this, "MainMenuWelcomeMessage"))
        welcome->SetText(noProfile ? TString()
                                   : Welcome(gProfileManager->GetProfileName(LastProfile())));
    // Each row pairs a button name with its action and enabled state. New game and continue
    // exclude each other: a profile with a saved location enables continue only, a profile without
    // one enables new game only, and no profile enables nothing.
    const struct
    {
        const char* name;
        fncButtonAction* action;
        bool enabled;
    } buttons[] = {
        {"MainMenuNewGameButton", &mNewGame, !noProfile && !canContinue},
        {"MainMenuContinueButton", &mContinueGame, !noProfile && canContinue},
        {"MainMenuChoosePlayerButton", &mChoosePlayer, !noProfile},
        {"MainMenuHighScoresButton", &mHighScores, !noProfile},
        {"MainMenuOptionsButton", &mOptions, !noProfile},
        {"MainMenuQuitButton", &mQuit, !noProfile},
    };
    for (const auto& button : buttons)
        if (auto* control = FindControl<kxCButton>(this, button.name))
        {
            control->SetAction(button.action);
            control->SetEnabled(button.enabled);
        }
}

void kxCHOGMainMenu::Update(int ms)
{
    // This happens once, after SetUp has already drawn the menu with every button disabled.
    if (mNoProfile && gWindowManager)
    {
        gWindowManager->LoadLayout(kNewPlayerLayout, true, this);
        mNoProfile = false;
    }
    if (gProfileManager)
        gProfileManager->CheckCorruptSave();
    kxCWindow::Update(ms);
}

void kxCHOGMainMenu::fncNewGame::Run()
{
    CloseWindowNamed(kxCGame::kMainMenuName, true);
    kxCHOGCore::Instance()->StartNewGame();
}

void kxCHOGMainMenu::fncContinueGame::Run()
{
    CloseWindowNamed(kxCGame::kMainMenuName, true);
    // Continue goes straight to the current player's saved location.
    if (gProfileManager)
        kxCHOGCore::Instance()->ChangeScene(
            gProfileManager->GetCurrentPlayer()->GetCurrentLocation());
}

void kxCHOGMainMenu::fncOpenChildMenu::Run()
{
    if (gWindowManager)
        gWindowManager->LoadLayout(mLayout, true,
                                   gWindowManager->FindWindow(kxCGame::kMainMenuName));
}

} // namespace TS50
