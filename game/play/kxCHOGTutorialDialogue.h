#pragma once

// The tutorial dialogue ("TutorialDialogueWindow"); the tutorial manager fills and closes it. For
// now the least form: its layout loads and SetUp binds nothing.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGTutorialDialogue : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGTutorialDialogue)

public:
    void SetUp() override {}
};

} // namespace TS50
