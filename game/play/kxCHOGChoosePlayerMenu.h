#pragma once

// The choice of player ("ChoosePlayerMenuWindow"): one slot button per profile
// ("ChoosePlayerProfile0", 1, ...; the layout's slot count is the profile limit). A click on a
// slot makes that player the current one at once; OK confirms (volumes, full screen, save) and
// goes back to the main menu; New opens the new-player menu over this one; Delete asks first
// and then removes the current player.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

#include <memory>
#include <vector>

namespace TS50
{

class fncChoosePlayerOKAction : public fncButtonAction
{
public:
    void Run() override;
};

class fncChoosePlayerCreateAction : public fncButtonAction
{
public:
    void Run() override;
};

class fncChoosePlayerDeleteAction : public fncButtonAction
{
public:
    void Run() override;
};

class fncChoosePlayerSlotAction : public fncButtonAction
{
public:
    explicit fncChoosePlayerSlotAction(int slot_) : slot(slot_) {}
    void Run() override;
    int slot;
};

class fncChoosePlayerDeleteConfirmAction : public fncButtonAction
{
public:
    void Run() override;
    bool confirmed = false;
};

class kxCHOGChoosePlayerMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGChoosePlayerMenu)

public:
    static constexpr const char* kLayout = "gui/layouts/menus/choosePlayerMenu.txt";
    static constexpr const char* kWindowName = "ChoosePlayerMenuWindow";

    void SetUp() override;
    // Fills the delete question loaded in the step before.
    void Update(int ms) override;
    // Gives each slot button its action and the selection look.
    void BindSlots();
    // The OK, New, Delete and Edit buttons for the number of profiles.
    void RefreshButtons();
    // The players' names on their slots, the current one selected, empty slots hidden.
    void RefreshSlots();

    void SetDeletePending() { mDeletePending = true; }
    int GetSlotCount() const { return mSlotCount; }

private:
    bool mDeletePending = false;
    int mSlotCount = 0;
    fncChoosePlayerOKAction mOkAction;
    fncChoosePlayerCreateAction mCreateAction;
    fncChoosePlayerDeleteAction mDeleteAction;
    std::vector<std::unique_ptr<fncChoosePlayerSlotAction>> mSlotActions;
    fncChoosePlayerDeleteConfirmAction mYesAction;
    fncChoosePlayerDeleteConfirmAction mNoAction;
};

} // namespace TS50
