#pragma once

// The splash sequence ("SplashScreensWindow"). For now the least form: its layout loads and SetUp
// binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGSplashScreens : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGSplashScreens)

public:
    void SetUp() override {}
};

} // namespace TS50
