#pragma once

// The menu that chooses a player profile ("ChoosePlayerMenuWindow"). For now the least form: its
// layout loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGChoosePlayerMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGChoosePlayerMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
