#pragma once

// The collect-inventory screen ("CollectInventoryWindow"): an inventory item the player has
// just received, with its big icon and its text, until the player presses the done button.
// The inventory notices the window is gone and hands over the next item.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxIEntity;

class kxCHOGCollectInventoryScreen : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGCollectInventoryScreen)

public:
    static constexpr const char* kLayout = "gui/layouts/game/collectInventory.txt";
    static constexpr const char* kWindowName = "CollectInventoryWindow";
    static constexpr const char* kDoneButtonName = "CollectInventoryDoneButton";
    static constexpr const char* kGraphicName = "CollectInventoryItemGraphic";
    static constexpr const char* kTextName = "CollectInventoryTxt";

    class fncDoneAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    void SetUp() override;
    // Fills the open screen with the item's big icon (its strip icon when it has no big one)
    // and the text "collect-<item>"; an entity that is no inventory item changes nothing.
    static void ShowItem(kxIEntity* entity);

private:
    fncDoneAction mDoneAction;
};

} // namespace TS50
