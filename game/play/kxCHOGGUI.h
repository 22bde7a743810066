#pragma once

// The level's HUD window. For now the least form: its layout loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGGUI : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGGUI)

public:
    void SetUp() override {}
};

} // namespace TS50
