/*
 * Fills the open confirm question: the title and message are set by control name, then the yes and
 * no buttons, found by window name, get the caller's actions.
 */
#include "game/play/kxCHOGConfirmMenu.h"

#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGConfirmMenu::SetTexts(TString title, TString message, fncButtonAction* yes,
                                 fncButtonAction* no)
{
    SetTextOf("ConfirmMenuTitle", title);
    SetTextOf("ConfirmMenuMessage", message);
    if (!gWindowManager)
        return;
    if (kxCWindow* button = gWindowManager->FindWindow("ConfirmYesButton"))
        button->SetAction(yes);
    if (kxCWindow* button = gWindowManager->FindWindow("ConfirmNoButton"))
        button->SetAction(no);
}

} // namespace TS50
