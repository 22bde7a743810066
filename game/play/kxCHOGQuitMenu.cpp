#include "game/play/kxCHOGQuitMenu.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/kxCGame.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCHOGPauseMenu.h"

namespace TS50
{

kxCHOGQuitMenu::kxCHOGQuitMenu()
{
    kxCHOGPauseMenu::PauseLevel();
}

kxCHOGQuitMenu::~kxCHOGQuitMenu()
{
    kxCHOGPauseMenu::ResumeLevel(this);
}

void kxCHOGQuitMenu::SetUp()
{
    mYesAction.confirmed = true;
    mNoAction.confirmed = false;
    BindAction(this, "QuitConfirmYesButton", &mYesAction);
    BindAction(this, "QuitConfirmNoButton", &mNoAction);
    if (gGame)
        gGame->OnMouseReenter();
}

bool kxCHOGQuitMenu::IsOtherWindowOnTop()
{
    if (!gWindowManager)
        return false;
    kxCWindow* top = gWindowManager->GetTopModalWindow();
    return top != gWindowManager->FindWindow(kxCGame::kLevelWindowName) &&
           top != gWindowManager->FindWindow(kxCGame::kMainMenuName);
}

void kxCHOGQuitMenu::fncQuitConfirmAction::Run()
{
    if (confirmed)
    {
        kxCHOGCore::Instance()->SetQuitRequested(true);
        return;
    }
    CloseWindowNamed(kWindowName);
    if (!IsOtherWindowOnTop() && gGame)
        gGame->OnMouseReenter();
}

} // namespace TS50
