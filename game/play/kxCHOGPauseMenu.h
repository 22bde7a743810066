#pragma once

// The pause menu ("PauseMenuWindow"). For now the least form: its layout loads and SetUp binds
// nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGPauseMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGPauseMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
