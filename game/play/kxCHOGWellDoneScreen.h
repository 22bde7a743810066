#pragma once

// The well-done screen. For now the least form: its layout loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGWellDoneScreen : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGWellDoneScreen)

public:
    void SetUp() override {}
};

} // namespace TS50
