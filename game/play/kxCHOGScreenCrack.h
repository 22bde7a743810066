#pragma once

// The screen-crack window ("ScreenCrackWindow") of the misclick penalty. For now the least form:
// its layout loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGScreenCrack : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGScreenCrack)

public:
    void SetUp() override {}
};

} // namespace TS50
