#include "game/play/kxCHOGInfoBoxMenu.h"

#include "game/framework/kxCGame.h"
#include "game/framework/kxCTextBox.h"
#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGInfoBoxMenu::SetUp()
{
    BindAction(this, "InfoBoxButton", &mOkAction);
}

void kxCHOGInfoBoxMenu::SetTexts(TString title, TString message)
{
    if (!gWindowManager)
        return;
    if (auto* box = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow("InfoBoxTitle")))
        box->SetText(title);
    if (auto* box = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow("InfoBoxMessage")))
        box->SetText(message);
}

void kxCHOGInfoBoxMenu::fncInfoBoxOkAction::Run()
{
    CloseWindowNamed(kWindowName);
    if (gWindowManager && !gWindowManager->FindWindow(kxCGame::kMainMenuName))
        gWindowManager->LoadLayout(kxCGame::kMainMenuLayout, true, gRootWindow);
}

} // namespace TS50
