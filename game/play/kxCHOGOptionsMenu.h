#pragma once

// The options menu ("OptionsMenuWindow"). For now the least form: its layout loads and SetUp binds
// nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGOptionsMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGOptionsMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
