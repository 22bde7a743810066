#pragma once

// The quit question ("QuitGameMenuWindow"). Yes saves, then asks the hidden-object core to end
// the game (the menu stays up until the program ends); when the save fails, the player is told
// first and the game ends once the message is closed. No closes the menu and gives the cursor back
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
        kxCHOGQuitMenu* menu = nullptr; // set by SetUp, before the action is bound
    };

    kxCHOGQuitMenu();
    ~kxCHOGQuitMenu() override;
    void SetUp() override;
    void Update(int ms) override;
    // The top modal window is neither the level nor the main menu.
    static bool IsOtherWindowOnTop();
    // Saves the level's state and the profiles, then ends the game: at once, or once the
    // player has closed the message that some of it could not be saved.
    void EndGame();

private:
    fncQuitConfirmAction mYesAction;
    fncQuitConfirmAction mNoAction;
    bool mEndAfterMessage = false;
};

} // namespace TS50
