/*
 * Runs the choose-player menu. SetUp binds one action per consecutive slot button, then sets the
 * OK, New, Edit and Delete buttons and the slot looks from the profile count and the global
 * "lastProfile". A slot click selects that profile and redraws the slots through the menu, which
 * it finds by window name. OK selects the profile for good, closes the menu, refreshes the main
 * menu and saves. Delete takes two steps: its action opens the confirm layout and flags the menu,
 * the menu's next Update fills in the question, and the yes or no action closes it and, on yes,
 * deletes the profile and redraws.
 */
#include "game/play/kxCHOGChoosePlayerMenu.h"

#include "core/platform/Log.h"
#include "game/framework/gui/kxCTextButton.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIPlatform.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCHOGConfirmMenu.h"
#include "game/play/kxCHOGMainMenu.h"
#include "game/play/kxCHOGNewPlayerMenu.h"

namespace TS50
{

namespace
{

TString SlotName(int slot)
{
    return TString::Format("ChoosePlayerProfile%d", slot);
}

// Null when there is no window manager or the window of that name is not this menu type, so every
// caller checks the result.
kxCHOGChoosePlayerMenu* FindChooser()
{
    return gWindowManager ? dynamic_cast<kxCHOGChoosePlayerMenu*>(
                                gWindowManager->FindWindow(kxCHOGChoosePlayerMenu::kWindowName))
                          : nullptr;
}

int LastProfile()
{
    // -1 without a profile manager, which the OK action treats as no player chosen.
    return gProfileManager ? gProfileManager->GetGlobalFile()->GetInt("lastProfile") : -1;
}

int ProfileCount()
{
    return gProfileManager ? gProfileManager->GetProfileCount() : 0;
}

// A required button missing from the layout is logged; the menu works on without it.
kxCButton* RequiredButton(kxCWindow* menu, const char* name)
{
    auto* button = FindControl<kxCButton>(menu, name);
    if (!button)
        DebugLog(TString::Format("%s has no button \"%s\"", menu->GetName().CStr(), name));
    return button;
}

void BindButton(kxCButton* button, fncButtonAction* action, bool enabled)
{
    if (!button)
        return;
    button->SetAction(action);
    button->SetEnabled(enabled);
}

} // namespace

void kxCHOGChoosePlayerMenu::SetUp()
{
    BindSlots();
    RefreshButtons();
    RefreshSlots();
}

void kxCHOGChoosePlayerMenu::Update(int ms)
{
    // The flag is cleared once the texts are set, so the question is filled only on the first
    // Update after the confirm layout loaded.
    if (mDeletePending)
    {
        kxCHOGConfirmMenu::SetTexts(GetLabelText("deletetitle"), GetLabelText("deleteconfirm"),
                                    &mYesAction, &mNoAction);
        mDeletePending = false;
    }
    kxCWindow::Update(ms);
}

void kxCHOGChoosePlayerMenu::BindSlots()
{
    mSlotCount = 0;
    // Counts slots from 0 up to the first name with no button: with ChoosePlayerProfile0 to 2
    // present and 3 missing, mSlotCount ends at 3, and a gap hides every later slot.
    for (kxCButton* slot; (slot = FindControl<kxCButton>(this, SlotName(mSlotCount)));)
    {
        // Each action lives on the heap, so the pointer handed to the button stays valid when the
        // vector grows.
        mSlotActions.push_back(std::make_unique<fncChoosePlayerSlotAction>(mSlotCount));
        slot->SetAction(mSlotActions.back().get());
        slot->SetSelectable(true);
        ++mSlotCount;
    }
}

void kxCHOGChoosePlayerMenu::RefreshButtons()
{
    const int count = ProfileCount();
    // Both answers share one type, and only this flag tells yes from no when the confirm action
    // runs.
    mYesAction.confirmed = true;
    mNoAction.confirmed = false;
    BindButton(RequiredButton(this, "ChoosePlayerOKButton"), &mOkAction, count > 0);
    if (auto* edit = FindControl<kxCButton>(this, "ChoosePlayerEditButton"))
        edit->SetEnabled(false);
    // New stays enabled while there are fewer profiles than slots: with 3 slots and 3 profiles it
    // is disabled.
    BindButton(RequiredButton(this, "ChoosePlayerNewButton"), &mCreateAction, count != mSlotCount);
    BindButton(RequiredButton(this, "ChoosePlayerDeleteButton"), &mDeleteAction, count > 0);
}

void kxCHOGChoosePlayerMenu::RefreshSlots()
{
    const int count = ProfileCount();
    const int current = LastProfile();
    for (int i = 0; i < mSlotCount; ++i)
    {
        auto* slot = FindControl<kxCButton>(this, SlotName(i));
        if (!slot)
            continue;
        // Clearing first means that a slot left over from a deleted profile loses its selected
        // look as well.
        slot->SetSelected(false);
        // Slots past the profile count are disabled, and only text buttons receive the player's
        // name.
        if (i < count)
        {
            slot->SetSelected(i == current);
            slot->SetEnabled(true);
            if (auto* text = dynamic_cast<kxCTextButton*>(slot))
                text->SetText(gProfileManager->GetProfileName(i));
        }
        else
            slot->SetEnabled(false);
    }
}

void fncChoosePlayerSlotAction::Run()
{
    // A slot at or past the current profile count is ignored.
    if (!gProfileManager || slot >= gProfileManager->GetProfileCount())
        return;
    gProfileManager->SelectProfile(slot, false);
    // Redraws the slots so the selected look moves to the clicked one.
    if (kxCHOGChoosePlayerMenu* chooser = FindChooser())
        chooser->RefreshSlots();
}

void fncChoosePlayerOKAction::Run()
{
    const int current = LastProfile();
    // Nothing happens until some profile is the last chosen one.
    if (!gProfileManager || current < 0)
        return;
    gProfileManager->SelectProfile(current, true);
    CloseWindowNamed(kxCHOGChoosePlayerMenu::kWindowName);
    // The main menu is refreshed only when it is open and of the main-menu type.
    if (auto* menu =
            dynamic_cast<kxCHOGMainMenu*>(gWindowManager->FindWindow(kxCGame::kMainMenuName)))
        menu->Refresh(false, gProfileManager->HasCurrentLocation());
    kxCPlatformCV::Instance()->SetFullscreen(gFullScreen);
    gProfileManager->Save(true);
}

void fncChoosePlayerCreateAction::Run()
{
    if (gWindowManager)
        gWindowManager->LoadLayout(kxCHOGNewPlayerMenu::kLayout, true, FindChooser());
}

void fncChoosePlayerDeleteAction::Run()
{
    kxCHOGChoosePlayerMenu* chooser = FindChooser();
    if (!gWindowManager || !chooser)
        return;
    // The flag is set only when the layout loaded; the chooser's next Update then fills in the
    // question.
    if (gWindowManager->LoadLayout(kxCHOGConfirmMenu::kLayout, true, chooser))
        chooser->SetDeletePending();
}

void fncChoosePlayerDeleteConfirmAction::Run()
{
    // The question closes for either answer, and No changes nothing else.
    CloseWindowNamed(kxCHOGConfirmMenu::kWindowName);
    if (!confirmed || !gProfileManager)
        return;
    gProfileManager->DeleteCurrentProfile();
    if (kxCHOGChoosePlayerMenu* chooser = FindChooser())
    {
        // Both refresh because the profile count changed: the buttons may disable OK and Delete or
        // enable New, and the slots drop the deleted name.
        chooser->RefreshButtons();
        chooser->RefreshSlots();
    }
}

} // namespace TS50
