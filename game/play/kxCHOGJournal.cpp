/*
 * Reads the player's journal pages from the current profile and opens, closes and turns them. With
 * no profile manager or no player, every page reads as 0. A page turn closes the window of the
 * current page, stores the clamped new page and opens that page's layout. ClosePage must therefore
 * run before the stored page changes, since the window name is built from it.
 */
#include "game/play/kxCHOGJournal.h"

#include "game/framework/gui/kxCButton.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/play/MenuControls.h"

#include <algorithm>

namespace TS50
{

namespace
{

kxCUserSettings* Player()
{
    return gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
}

int LastPage()
{
    kxCUserSettings* player = Player();
    // A negative stored last page counts as 0, so the clamp in CurrentPage always gets a low bound
    // no greater than its high bound.
    return player ? std::max(0, player->GetJournalLastPage()) : 0;
}

} // namespace

int kxCHOGJournal::CurrentPage()
{
    kxCUserSettings* player = Player();
    return player ? std::clamp(player->GetJournalCurrentPage(), 0, LastPage()) : 0;
}

void kxCHOGJournal::OpenPage()
{
    if (gWindowManager)
        gWindowManager->LoadLayout(
            TString::Format("gui/layouts/journal/journal%d.txt", CurrentPage()), true, gRootWindow);
}

void kxCHOGJournal::ClosePage()
{
    CloseWindowNamed(TString::Format("JournalWindow%d", CurrentPage()));
}

void kxCHOGJournal::SetUp()
{
    const int page = CurrentPage();
    // Prev is enabled above page 0 and Next below the last page; at page 0 of 0 both are disabled.
    const struct
    {
        const char* name;
        fncPageChangeAction* action;
        int32_t delta;
        bool enabled;
    } turns[] = {
        {"JournalPrevPageButton", &mPrevAction, -1, page > 0},
        {"JournalNextPageButton", &mNextAction, +1, page < LastPage()},
    };
    for (const auto& turn : turns)
    {
        turn.action->delta = turn.delta;
        if (auto* button = FindControl<kxCButton>(this, turn.name))
        {
            button->SetAction(turn.action);
            button->SetEnabled(turn.enabled);
        }
    }
    BindAction(this, "JournalExitButton", &mExitAction);
}

void kxCHOGJournal::fncPageChangeAction::Run()
{
    // Read before the page closes: outside the update pass it goes at once, with this action.
    const int32_t step = delta;
    ClosePage();
    if (kxCUserSettings* player = Player())
        player->SetJournalCurrentPage(std::clamp(CurrentPage() + step, 0, LastPage()));
    OpenPage();
}

void kxCHOGJournal::fncExitAction::Run()
{
    ClosePage();
}

} // namespace TS50
