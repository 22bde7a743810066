#pragma once

// The credits screen ("CreditsScreenWindow"). For now the least form: its layout loads and SetUp
// binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGCreditsMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGCreditsMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
