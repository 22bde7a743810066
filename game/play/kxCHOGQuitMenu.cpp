/*
 * Implements the quit question. Like the pause menu, it pauses the level while it exists, through
 * the shared PauseLevel and ResumeLevel pair. Both buttons use one action type, told apart by
 * confirmed. EndGame and Update hand off through mEndAfterMessage. When SaveBeforeQuit reports
 * that a message is needed, each Update waits until CheckCorruptSave returns false and then
 * requests the quit.
 */
#include "game/play/kxCHOGQuitMenu.h"

#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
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
    mYesAction.menu = this;
    mNoAction.menu = this;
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
    // With no modal window and neither the level nor the main menu, all three values are null and
    // the result is false.
    return top != gWindowManager->FindWindow(kxCGame::kLevelWindowName) &&
           top != gWindowManager->FindWindow(kxCGame::kMainMenuName);
}

void kxCHOGQuitMenu::Update(int ms)
{
    // Without a profile manager the wait ends on the first update.
    if (mEndAfterMessage && !(gProfileManager && gProfileManager->CheckCorruptSave()))
    {
        mEndAfterMessage = false;
        kxCHOGCore::Instance()->SetQuitRequested(true);
    }
    kxCWindow::Update(ms);
}

void kxCHOGQuitMenu::EndGame()
{
    // A second Yes while the message is up does nothing.
    if (mEndAfterMessage)
        return;
    // The level's state goes into the profile now, so that this save is the game's last word.
    auto* level = gWindowManager ? dynamic_cast<kxCHOGGameLevel*>(
                                       gWindowManager->FindWindow(kxCHOGGameLevel::kWindowName))
                                 : nullptr;
    if (level)
        level->KeepStateWhilePlayed();
    // Progress that cannot be saved is lost when the game ends: the player reads that first.
    if (gProfileManager && gProfileManager->SaveBeforeQuit())
    {
        mEndAfterMessage = true;
        return;
    }
    kxCHOGCore::Instance()->SetQuitRequested(true);
}

void kxCHOGQuitMenu::fncQuitConfirmAction::Run()
{
    if (confirmed)
    {
        menu->EndGame();
        return;
    }
    CloseWindowNamed(kWindowName);
    // The cursor is handed back only when the level or main menu is on top after the close.
    if (!IsOtherWindowOnTop() && gGame)
        gGame->OnMouseReenter();
}

} // namespace TS50
