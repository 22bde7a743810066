#pragma once

// The conversation panel ("ConversationPanel"). For now the least form: its layout loads and SetUp
// binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGConversationPanel : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGConversationPanel)

public:
    void SetUp() override {}
};

} // namespace TS50
