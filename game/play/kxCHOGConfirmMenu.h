#pragma once

// The confirmation box ("ConfirmMenuWindow"); its caller fills in the texts and actions. For now
// the least form: its layout loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGConfirmMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGConfirmMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
