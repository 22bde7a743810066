#pragma once

// A page of the journal: the layout "gui/layouts/journal/journal<n>.txt" whose top window is
// "JournalWindow<n>". The player leafs between page 0 and the last page the levels have
// unlocked ("jrnMaxPg"); the journal reopens at the page last shown ("jrnCurrPg"). Both
// values live in the player's data. A stored page outside the unlocked ones opens the nearest
// unlocked page.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

#include <cstdint>

namespace TS50
{

class kxCHOGJournal : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGJournal)

public:
    class fncPageChangeAction : public fncButtonAction
    {
    public:
        void Run() override;
        int32_t delta = 0;
    };
    class fncExitAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    // Opens the current page, modal on the root window (the HUD's journal button).
    static void OpenPage();
    static void ClosePage();
    // The player's current page, within 0 and the last unlocked page.
    static int CurrentPage();

    void SetUp() override;

private:
    fncPageChangeAction mPrevAction;
    fncPageChangeAction mNextAction;
    fncExitAction mExitAction;
};

} // namespace TS50
