#pragma once

// The main menu ("MainMenuWindow"): greets the current player, plays the menu music and offers
// a new game or the continued one (never both), the choice of player, high scores, options and
// quit. Without any profile every button is hidden and the new-player menu opens at once. It
// asks the profile manager every step for a message about a save to show: a damaged or
// unreadable save found at the start, or a player chosen over it whose file cannot be read.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGMainMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGMainMenu)

public:
    static constexpr const char* kMusic = "audio/music/mainmenumusic.ogg";
    static constexpr const char* kNewPlayerLayout = "gui/layouts/menus/newPlayerMenu.txt";

    class fncNewGame : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncContinueGame : public fncButtonAction
    {
    public:
        void Run() override;
    };
    // Choose player, high scores, options and quit: a menu of their own over this one.
    class fncOpenChildMenu : public fncButtonAction
    {
    public:
        explicit fncOpenChildMenu(const char* layout) : mLayout(layout) {}
        void Run() override;

    private:
        const char* mLayout;
    };

    void SetUp() override;
    void Update(int ms) override;
    // The welcome text and which buttons show, with their actions.
    void Refresh(bool noProfile, bool canContinue);

private:
    fncNewGame mNewGame;
    fncContinueGame mContinueGame;
    fncOpenChildMenu mChoosePlayer{"gui/layouts/menus/choosePlayerMenu.txt"};
    fncOpenChildMenu mHighScores{"gui/layouts/menus/highScores.txt"};
    fncOpenChildMenu mOptions{"gui/layouts/menus/optionsMenu.txt"};
    fncOpenChildMenu mQuit{"gui/layouts/menus/quitGameMenu.txt"};
    bool mNoProfile = false;
};

} // namespace TS50
