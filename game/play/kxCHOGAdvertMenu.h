#pragma once

// The advert menu ("AdvertMenuWindow"). For now the least form: its layout loads and SetUp binds
// nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGAdvertMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGAdvertMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
