#pragma once

// A page of the journal ("JournalWindow%d"). For now the least form: its layout loads and SetUp
// binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGJournal : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGJournal)

public:
    void SetUp() override {}
};

} // namespace TS50
