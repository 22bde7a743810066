#pragma once

// The story panel ("StoryPanel"). For now the least form: its layout loads and SetUp binds
// nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGStoryPanel : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGStoryPanel)

public:
    void SetUp() override {}
};

} // namespace TS50
