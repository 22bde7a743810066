/*
 * Shows one newly received inventory item. ShowItem is static, finds the open screen by window
 * name and puts the item's icon and text into it, and the done button closes the screen.
 */
#include "game/play/kxCHOGCollectInventoryScreen.h"

#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxCGame.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGCollectInventoryScreen::SetUp()
{
    BindAction(this, kDoneButtonName, &mDoneAction);
}

void kxCHOGCollectInventoryScreen::ShowItem(kxIEntity* entity)
{
    kxCInventoryComponent* item = nullptr;
    // Without a window manager, or when the entity has no inventory component, nothing changes.
    if (!gWindowManager || !GetComponent(entity, item))
        return;
    kxCWindow* screen = gWindowManager->FindWindow(kWindowName);
    const TString name = item->GetItemName();
    if (auto* graphic = FindControl<kxCPanel>(screen, kGraphicName))
    {
        // For an item named "key" this tries "inventoryIcons/keyB.png", then falls back to
        // "inventoryIcons/key.png" without checking that this one exists.
        TString picture = TString("inventoryIcons/") + name + "B.png";
        if (!kxCFileCV::Exists(picture, false))
            picture = TString("inventoryIcons/") + name + ".png";
        graphic->ReplaceTexture(picture);
    }
    if (auto* text = FindControl<kxCTextBox>(screen, kTextName))
        text->SetTextId(TString("collect-") + name);
}

void kxCHOGCollectInventoryScreen::fncDoneAction::Run()
{
    CloseWindowNamed(kWindowName);
    // The screen showed the system arrow over the level; back in the level the game's own
    // cursor takes over again, as after the pause menu.
    if (gGame && gGame->GetLevelWindow() && !kxCPlatformCV::Instance()->IsTouchInput())
        gGame->SetSystemCursor(false);
}

} // namespace TS50
