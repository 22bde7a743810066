#pragma once

// The options menu ("OptionsMenuWindow"), over the main menu or the pause menu: the player's
// effects and music volumes, mute, full screen, the credits and, from the main menu only, the
// language menu. Changes take effect as they are made (the music follows its knob while it is
// dragged, the effects level is heard once its knob is let go); Done stores all four values in
// the player's file and saves it when something changed. There is no cancel.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGOptionsMenu;

// Each option action knows its menu, whose working values it reads.
class fncOptionsAction : public fncButtonAction
{
public:
    explicit fncOptionsAction(kxCHOGOptionsMenu* menu) : mMenu(menu) {}

protected:
    kxCHOGOptionsMenu* mMenu;
};

class fncOptionsSfxAdjustAction : public fncOptionsAction
{
public:
    using fncOptionsAction::fncOptionsAction;
    void Run() override;
};
class fncOptionsDoneAction : public fncOptionsAction
{
public:
    using fncOptionsAction::fncOptionsAction;
    void Run() override;
};
class fncOptionsLaunchCreditsAction : public fncButtonAction
{
public:
    void Run() override;
};
class fncOptionsToggleFullScreenAction : public fncOptionsAction
{
public:
    using fncOptionsAction::fncOptionsAction;
    void Run() override;
};
class fncOptionsToggleMuteAllAction : public fncOptionsAction
{
public:
    using fncOptionsAction::fncOptionsAction;
    void Run() override;
};
class fncOptionsLanguageSelectAction : public fncButtonAction
{
public:
    void Run() override;
};
class fncOptionsDoNothingAction : public fncButtonAction
{
public:
    void Run() override;
};

class kxCHOGOptionsMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGOptionsMenu)

public:
    static constexpr const char* kWindowName = "OptionsMenuWindow";
    static constexpr const char* kLayout = "gui/layouts/menus/optionsMenu.txt";
    static constexpr const char* kVolumeFeedback = "audio/sfx/volSliderFeedback.ogg";

    // The working values from the player's current settings, and the controls bound to them.
    void SetUp() override;
    // The music volume follows its knob every frame.
    void Update(int ms) override;

    bool fullScreen = false;
    bool muteAll = false;
    float sfxVolume = 0.0f;
    float musicVolume = 0.0f;

private:
    fncOptionsSfxAdjustAction mSfxAdjustAction{this};
    fncOptionsDoneAction mDoneAction{this};
    fncOptionsLaunchCreditsAction mLaunchCreditsAction;
    fncOptionsToggleFullScreenAction mToggleFullScreenAction{this};
    fncOptionsToggleMuteAllAction mToggleMuteAllAction{this};
    fncOptionsLanguageSelectAction mLanguageSelectAction;
    fncOptionsDoNothingAction mDoNothingAction;
};

} // namespace TS50
