#pragma once

// The collect-inventory screen ("CollectInventoryWindow"). For now the least form: its layout
// loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGCollectInventoryScreen : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGCollectInventoryScreen)

public:
    void SetUp() override {}
};

} // namespace TS50
