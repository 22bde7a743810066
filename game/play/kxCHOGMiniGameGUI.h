#pragma once

// A mini-game level's HUD ("miniGameGUI"): skip, options and hint buttons, and the help text
// that explains the puzzle, shown when the level names one.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"
#include "game/play/kxCHOGGUI.h"

namespace TS50
{

class kxCHOGMiniGameGUI : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGMiniGameGUI)

public:
    static constexpr const char* kWindowName = "miniGameGUI";
    static constexpr const char* kHelpTextName = "GUIMinigameHelpText";
    static constexpr const char* kSkipButtonName = "GUIMinigameSkipButton";
    static constexpr const char* kOptionsButtonName = "GUIMinigameOptionsButton";
    static constexpr const char* kHintButtonName = "GUIHintButton";

    // Options and hint do as the level HUD's buttons do.
    using fncOptionsAction = kxCHOGGUI::fncOptionsAction;
    using fncHintAction = kxCHOGGUI::fncHintAction;

    class fncSkipAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    // Each button that the layout has gets its action.
    void SetUp() override;
    // The help text box shows the string table's text of the label.
    void SetHelpText(const TString& label);
    void HideHelpText();

private:
    fncOptionsAction mOptionsAction;
    fncSkipAction mSkipAction;
    fncHintAction mHintAction;
};

} // namespace TS50
