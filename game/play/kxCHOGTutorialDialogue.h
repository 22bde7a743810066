#pragma once

// The tutorial dialogue ("TutorialDialogueWindow"): a strip with the text box
// "TutorialDialogueTextBox". It binds nothing; the tutorial manager fills and closes it.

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
