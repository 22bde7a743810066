/*
 * Edits the sound and screen settings through copies held in the menu. SetUp reads the globals
 * into the menu's fields and binds the controls to them, and each action copies a field back into
 * its global, the current player's file and the audio settings. Done applies all of them, saves
 * the profiles and closes the menu, while the music volume is applied on every Update. Volumes are
 * held as 0 to 1000 in the globals and 0 to 1 in the menu, so a stored 750 shows as 0.75.
 */
#include "game/play/kxCHOGOptionsMenu.h"

#include "core/platform/Log.h"

#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCCheckBox.h"
#include "game/framework/gui/kxCSlider.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MenuControls.h"

namespace TS50
{

namespace
{

constexpr const char* kCreditsLayout = "gui/layouts/menus/creditsScreen.txt";
constexpr const char* kLanguageLayout = "gui/layouts/menus/languageMenu.txt";

// The player's file marks itself changed only when the value differs.
void StorePlayerInt(const char* key, int value)
{
    // Without a profile manager or a player's data file, the value reaches only the global.
    if (!gProfileManager)
        return;
    if (kxCDataFile* file = gProfileManager->GetCurrentPlayer()->GetDataFile())
        file->SetInt(key, value);
}

int ToVolume(float knob)
{
    // This truncates: 0.75 gives 750, and 0.7499 gives 749.
    return static_cast<int>(knob * 1000.0f);
}

} // namespace

void kxCHOGOptionsMenu::SetUp()
{
    fullScreen = gFullScreen;
    muteAll = gMuteAll;
    sfxVolume = float(gEffectsVolume) / 1000.0f;
    musicVolume = float(gMusicVolume) / 1000.0f;

    if (auto* box = FindControl<kxCCheckBox>(this, "OptionsToggleFullScreen"))
    {
        box->SetAction(&mToggleFullScreenAction);
        box->BindValue(fullScreen);
    }
    if (auto* box = FindControl<kxCCheckBox>(this, "OptionsToggleMute"))
    {
        box->SetAction(&mToggleMuteAllAction);
        box->BindValue(muteAll);
    }
    if (auto* slider = FindControl<kxCSlider>(this, "OptionsSfxVolumeSlider"))
    {
        slider->SetAction(&mSfxAdjustAction);
        slider->SetValue(sfxVolume);
    }
    if (auto* slider = FindControl<kxCSlider>(this, "OptionsMusicVolumeSlider"))
    {
        // The music slider's own action does nothing; its value is picked up by each Update
        // instead.
        slider->SetAction(&mDoNothingAction);
        slider->SetValue(musicVolume);
    }
    BindAction(this, "OptionsDoneButton", &mDoneAction);
    BindAction(this, "OptionsCreditsButton", &mLaunchCreditsAction);
    if (auto* language = FindControl<kxCButton>(this, "OptionsLanguageButton"))
    {
        language->SetAction(&mLanguageSelectAction);
        // The language is chosen before play, never during it.
        language->SetEnabled(gWindowManager && gWindowManager->FindWindow(kxCGame::kMainMenuName));
    }
}

void kxCHOGOptionsMenu::Update(int ms)
{
    // This runs every step while the menu is open, so a music change is heard while the slider
    // moves.
    gMusicVolume = ToVolume(musicVolume);
    StorePlayerInt("musicVol", gMusicVolume);
    ApplyVolumeSettings();
    kxCWindow::Update(ms);
}

void fncOptionsSfxAdjustAction::Run()
{
    gEffectsVolume = ToVolume(mMenu->sfxVolume);
    StorePlayerInt("sfxVol", gEffectsVolume);
    ApplyVolumeSettings();
    // The feedback sound lets the player hear the new effects level at once.
    if (gAudioManager)
        gAudioManager->Play(kxCHOGOptionsMenu::kVolumeFeedback, false, false, 0);
}

void fncOptionsToggleMuteAllAction::Run()
{
    gMuteAll = mMenu->muteAll;
    StorePlayerInt("muteAll", gMuteAll ? 1 : 0);
    ApplyVolumeSettings();
}

void fncOptionsToggleFullScreenAction::Run()
{
    kxCPlatformCV::Instance()->SetFullscreen(mMenu->fullScreen);
}

void fncOptionsDoneAction::Run()
{
    if (gAudioManager)
    {
        // Group 0 takes the effects volume and group 1 the music volume.
        gAudioManager->SetGroupVolume(mMenu->sfxVolume, 0);
        gAudioManager->SetGroupVolume(mMenu->musicVolume, 1);
    }
    gEffectsVolume = ToVolume(mMenu->sfxVolume);
    StorePlayerInt("sfxVol", gEffectsVolume);
    gMusicVolume = ToVolume(mMenu->musicVolume);
    StorePlayerInt("musicVol", gMusicVolume);
    gFullScreen = mMenu->fullScreen;
    StorePlayerInt("fullScr", gFullScreen ? 1 : 0);
    gMuteAll = mMenu->muteAll;
    StorePlayerInt("muteAll", gMuteAll ? 1 : 0);
    // Mute wins over the group volumes just set.
    ApplyVolumeSettings();
    if (gProfileManager)
        gProfileManager->Save(false);
    // Last: outside the window manager's update pass the menu goes at once.
    CloseWindowNamed(kxCHOGOptionsMenu::kWindowName);
}

void fncOptionsLaunchCreditsAction::Run()
{
    // Credits open as a child of the options window.
    if (gWindowManager)
        gWindowManager->LoadLayout(kCreditsLayout, true,
                                   gWindowManager->FindWindow(kxCHOGOptionsMenu::kWindowName));
}

void fncOptionsLanguageSelectAction::Run()
{
    if (!gWindowManager)
        return;
    // The options menu is the main menu's child and goes with it.
    CloseWindowNamed(kxCGame::kMainMenuName);
    // The language menu hangs from the root window, since its parent has just closed.
    gWindowManager->LoadLayout(kLanguageLayout, true, gRootWindow);
}

void fncOptionsDoNothingAction::Run()
{
    DebugLog("Menu item does nothing.");
}

} // namespace TS50
