#pragma once

// The quit question ("QuitGameMenuWindow"). Yes asks the hidden-object core to end the game
// (the menu stays up until the program ends); No closes the menu and gives the cursor back
// to the level or main menu below when one of them is then on top. The level stands still
// while the question is open.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGQuitMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGQuitMenu)

public:
    static constexpr const char* kWindowName = "QuitGameMenuWindow";

    class fncQuitConfirmAction : public fncButtonAction
    {
    public:
        void Run() override;
        bool confirmed = false;
    };

    kxCHOGQuitMenu();
    ~kxCHOGQuitMenu() override;
    void SetUp() override;
    // The top modal window is neither the level nor the main menu.
    static bool IsOtherWindowOnTop();

private:
    fncQuitConfirmAction mYesAction;
    fncQuitConfirmAction mNoAction;
};

} // namespace TS50
