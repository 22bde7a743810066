#pragma once

// The screen-crack window ("ScreenCrackWindow") of the misclick penalty: a modal picture over
// the scene that the cursor opens and closes. It binds nothing and stands still: its children
// are not updated.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGScreenCrack : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGScreenCrack)

public:
    static constexpr const char* kLayout = "gui/layouts/game/screenCrack/screenCrack.txt";
    static constexpr const char* kWindowName = "ScreenCrackWindow";

    void SetUp() override {}
    void Update(int /*ms*/) override {}
};

} // namespace TS50
