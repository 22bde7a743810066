#pragma once

// The pause menu ("PauseMenuWindow"), opened during play: continue, options, save, quit to the
// main menu and the adverts page. The level stands still while it exists.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGPauseMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGPauseMenu)

public:
    static constexpr const char* kWindowName = "PauseMenuWindow";
    static constexpr const char* kLayout = "gui/layouts/game/pauseMenu.txt";

    class fncPauseContinueAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncPauseOptionsAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncPauseQuitAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncPauseSaveAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncPauseAdvertAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    kxCHOGPauseMenu();
    ~kxCHOGPauseMenu() override;
    void SetUp() override;

    // The paused flag of the level window, when there is one: set by the pause and quit menus
    // when they open, cleared when the last of them goes (leaving, on its way out, no longer
    // counts).
    static void PauseLevel();
    static void ResumeLevel(const kxCWindow* leaving);

private:
    fncPauseContinueAction mContinueAction;
    fncPauseOptionsAction mOptionsAction;
    fncPauseQuitAction mQuitAction;
    fncPauseSaveAction mSaveAction;
    fncPauseAdvertAction mAdvertAction;
};

} // namespace TS50
