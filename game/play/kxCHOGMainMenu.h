#pragma once

// The main menu ("MainMenuWindow"). For now the least form: its layout loads and SetUp binds
// nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGMainMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGMainMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
