#pragma once

// A mini-game level's HUD ("miniGameGUI"). For now the least form: its layout loads and SetUp
// binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGMiniGameGUI : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGMiniGameGUI)

public:
    void SetUp() override {}
};

} // namespace TS50
