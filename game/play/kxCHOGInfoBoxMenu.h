#pragma once

// The info box ("InfoBoxWindow"): a title, a message and an OK button. Whoever opens it fills
// the texts; OK closes it and, when no main menu is open under it, opens the main menu (how
// the game reaches the main menu after the damaged-save message at start-up).

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGInfoBoxMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGInfoBoxMenu)

public:
    static constexpr const char* kLayout = "gui/layouts/menus/infoBox.txt";
    static constexpr const char* kWindowName = "InfoBoxWindow";

    class fncInfoBoxOkAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    void SetUp() override;

    // The texts of the open info box; nothing when none is open.
    static void SetTexts(TString title, TString message);

private:
    fncInfoBoxOkAction mOkAction;
};

} // namespace TS50
