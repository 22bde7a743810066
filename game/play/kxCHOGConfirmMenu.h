#pragma once

// The yes/no question ("ConfirmMenuWindow"). It has no logic of its own: whoever opens it fills
// the title and message and hands it the two answers, whose actions close it.

#include "game/play/MenuType.h"

namespace TS50
{

class fncButtonAction;

class kxCHOGConfirmMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGConfirmMenu)

public:
    static constexpr const char* kLayout = "gui/layouts/menus/confirmMenu.txt";
    static constexpr const char* kWindowName = "ConfirmMenuWindow";

    void SetUp() override {}

    // The texts and answers of the open question (also one loaded this frame); nothing when
    // none is open.
    static void SetTexts(TString title, TString message, fncButtonAction* yes, fncButtonAction* no);
};

} // namespace TS50
