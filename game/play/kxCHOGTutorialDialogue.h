#pragma once

// The tutorial dialogue ("TutorialDialogueWindow"); the tutorial manager fills and closes it, so
// it has no logic of its own.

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
