#pragma once

// The high-score menu ("HighScoresWindow"). For now the least form: its layout loads and SetUp
// binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGHighScoresMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGHighScoresMenu)

public:
    void SetUp() override {}
};

} // namespace TS50
