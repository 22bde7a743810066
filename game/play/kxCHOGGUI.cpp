/*
 * Wires the HUD layout's buttons to actions. These open a layout, request a hint, skip the level's
 * mini-game or move the inventory strip of the HUD object set through SetHUD. SetUp also records
 * the find-list row count and the inventory slot positions in process-wide values before the HUD
 * panels exist.
 */
#include "game/play/kxCHOGGUI.h"

#include "game/entities/RandomSelection.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGInventoryPanel.h"

namespace TS50
{

namespace
{

constexpr const char* kJournalPageLayout = "gui/layouts/journal/journal%d.txt";

} // namespace

void kxCHOGGUI::SetUp()
{
    BindAction(this, kHintButtonName, &mHintAction);
    BindAction(this, kOptionsButtonName, &mOptionsAction);
    BindAction(this, kJournalButtonName, &mJournalAction);
    BindAction(this, kxCGUI::kSkipButtonName, &mSkipAction);
    BindAction(this, kxCHOGInventoryPanel::kScrollLeftName, &mScrollLeftAction);
    BindAction(this, kxCHOGInventoryPanel::kScrollRightName, &mScrollRightAction);
    CountListRows();
    CollectInventorySlots();
}

void kxCHOGGUI::CountListRows()
{
    int rows = 0;
    // With item1 to item3 present and item4 missing, the count is 3.
    while (FindByName(TString::Format("item%d", rows + 1)))
        ++rows;
    gFindListRowCount = rows;
}

void kxCHOGGUI::CollectInventorySlots()
{
    std::vector<TVec2i>& slots = kxCHOGInventoryPanel::sSlotPositions;
    // Cleared first so that a later setup does not append to earlier positions.
    slots.clear();
    for (int n = 1;; ++n)
    {
        kxCWindow* marker = FindByName(TString::Format(kSlotFormat, n));
        // A marker closed while the tree updates stays until the sweep; it is read once.
        if (!marker || marker->IsClosing())
            return;
        slots.push_back(marker->GetPosition());
        // Without a window manager the position is still kept, but the marker is not closed.
        if (gWindowManager)
            gWindowManager->CloseWindow(false, marker);
    }
}

void kxCHOGGUI::fncOptionsAction::Run()
{
    if (gWindowManager)
        gWindowManager->LoadLayout(kPauseMenuLayout, true, gRootWindow);
}

void kxCHOGGUI::fncHintAction::Run()
{
    kxCEntityManager::RequestHint();
}

void kxCHOGGUI::fncSkipAction::Run()
{
    auto* level = dynamic_cast<kxCHOGGameLevel*>(
        gWindowManager ? gWindowManager->FindWindow(kxCGame::kLevelWindowName) : nullptr);
    if (kxCEntityManager* manager = level ? level->GetEntityManager() : nullptr)
        manager->SkipSceneMiniGame();
}

void kxCHOGGUI::fncJournalAction::Run()
{
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    // Page 0, giving "gui/layouts/journal/journal0.txt", when there is no current player.
    const int page = player ? player->GetJournalCurrentPage() : 0;
    if (gWindowManager)
        gWindowManager->LoadLayout(TString::Format(kJournalPageLayout, page), true, gRootWindow);
}

void kxCHOGGUI::fncScrollLeftAction::Run()
{
    // Does nothing until SetHUD has been called.
    if (kxCGUI* hud = mMenu->GetHUD())
        hud->GetStrip().ScrollLeft();
}

void kxCHOGGUI::fncScrollRightAction::Run()
{
    if (kxCGUI* hud = mMenu->GetHUD())
        hud->GetStrip().ScrollRight();
}

} // namespace TS50
