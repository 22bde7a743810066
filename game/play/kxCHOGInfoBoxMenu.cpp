/*
 * Binds the OK button to its action and writes the title and message into the box's text windows.
 * OK closes the box, then loads the main-menu layout if no main-menu window is found.
 */
#include "game/play/kxCHOGInfoBoxMenu.h"

#include "game/framework/kxCGame.h"
#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGInfoBoxMenu::SetUp()
{
    BindAction(this, "InfoBoxButton", &mOkAction);
}

void kxCHOGInfoBoxMenu::SetTexts(TString title, TString message)
{
    SetTextOf("InfoBoxTitle", title);
    SetTextOf("InfoBoxMessage", message);
}

void kxCHOGInfoBoxMenu::fncInfoBoxOkAction::Run()
{
    CloseWindowNamed(kWindowName);
    if (gWindowManager && !gWindowManager->FindWindow(kxCGame::kMainMenuName))
        gWindowManager->LoadLayout(kxCGame::kMainMenuLayout, true, gRootWindow);
}

} // namespace TS50
