#pragma once

// The info box ("InfoBoxWindow"). For now the least form: its layout loads and SetUp binds
// nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGInfoBoxMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGInfoBoxMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
