#pragma once

// The menu that makes a new player profile ("NewPlayerMenuWindow"). For now the least form: its
// layout loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGNewPlayerMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGNewPlayerMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
