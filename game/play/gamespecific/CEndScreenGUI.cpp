/*
 * Wires the end screen's pause button to an action that switches to the high-score scene.
 */
#include "game/play/gamespecific/CEndScreenGUI.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCWindowManager.h"

namespace TS50
{

void CEndScreenGUI::SetUp()
{
    // Without the window manager or the button, no action is attached.
    if (kxCWindow* button = gWindowManager ? gWindowManager->FindWindow(kPauseButtonName) : nullptr)
        button->SetAction(&mPauseContinueAction);
}

void CEndScreenGUI::fncPauseContinueAction::Run()
{
    kxCHOGCore::Instance()->ChangeScene("highScoreScreen");
}

} // namespace TS50
