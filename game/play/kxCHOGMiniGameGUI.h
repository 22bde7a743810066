#pragma once

// A mini-game level's HUD ("miniGameGUI"). For now the least form: its layout loads, SetUp
// binds nothing, and the level sets or hides its help text.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGMiniGameGUI : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGMiniGameGUI)

public:
    static constexpr const char* kWindowName = "miniGameGUI";
    static constexpr const char* kHelpTextName = "GUIMinigameHelpText";

    void SetUp() override {}
    // The help text box shows the string table's text of the label.
    void SetHelpText(const TString& label);
    void HideHelpText();
};

} // namespace TS50
