#pragma once

// The game's end screen: its pause button leads on to the high-score table.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class CEndScreenGUI : public kxIHOGMenu
{
    KX_MENU_TYPE(CEndScreenGUI)

public:
    static constexpr const char* kPauseButtonName = "GUIEndScreenPauseButton";

    class fncPauseContinueAction : public fncButtonAction
    {
    public:
        // Asks for the high-score screen.
        void Run() override;
    };

    void SetUp() override;

private:
    fncPauseContinueAction mPauseContinueAction;
};

} // namespace TS50
