#pragma once

// The quit menu ("QuitGameMenuWindow"). For now the least form: its layout loads and SetUp binds
// nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGQuitMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGQuitMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
