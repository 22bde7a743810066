#pragma once

// The language menu ("LanguageMenuWindow"). For now the least form: its layout loads and SetUp
// binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGLanguageMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGLanguageMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
