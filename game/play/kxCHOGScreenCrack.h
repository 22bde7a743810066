#pragma once

// The screen-crack window ("ScreenCrackWindow") of the misclick penalty, which opens and closes
// it. It has no logic of its own, and its pictures stand still: it does not update them.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGScreenCrack : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGScreenCrack)

public:
    void SetUp() override {}
    void Update(int) override {}
};

} // namespace TS50
