/*
 * Keeps the strip's entries, one per entity name with a count, and maps each entry's index minus
 * the shared scroll offset onto the shared slot positions. AddItem, RemoveItem and the two scroll
 * calls each change the entries or the offset. They then refresh the scroll buttons and call
 * Layout, which moves and shows the sprites that fall in a slot and hides the rest. Icons and
 * count labels go on the layer one above the inventory panel window, and that layer is taken when
 * a panel is built.
 */
#include "game/play/kxCHOGInventoryPanel.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/kxCGUI.h"

namespace TS50
{

std::vector<TVec2i> kxCHOGInventoryPanel::sSlotPositions;
int kxCHOGInventoryPanel::sScrollOffset = 0;
// Stays 0 until a panel is built with a HUD that has an inventory panel window. Because the value
// is shared, a later panel built without such a window keeps the earlier layer.
int kxCHOGInventoryPanel::sInventoryLayer = 0;

namespace
{

constexpr int16_t kCountLabelWidth = 150;
constexpr int16_t kCountLabelHeight = 60;
constexpr int kIconFlags = 1;

kxCButton* FindButton(const char* name)
{
    // Null when there is no window manager, when no window has that name, or when the window found
    // is not a button.
    return gWindowManager ? dynamic_cast<kxCButton*>(gWindowManager->FindWindow(name)) : nullptr;
}

kxCSpriteComponent* SpriteOf(kxIEntity* entity)
{
    kxCSpriteComponent* sprite = nullptr;
    return entity && GetComponent(entity, sprite) ? sprite : nullptr;
}

void HideItem(kxIEntity* entity)
{
    if (kxCSpriteComponent* sprite = SpriteOf(entity))
        sprite->Hide();
}

} // namespace

// Both buttons start disabled because a new strip is not shown. UpdateScrollButtons enables them
// once SetShown(true) has been called and more entries exist than slots.
kxCHOGInventoryPanel::kxCHOGInventoryPanel(kxCGUI* hud)
    : mHUD(hud), mScrollLeft(FindButton(kScrollLeftName)),
      mScrollRight(FindButton(kScrollRightName))
{
    if (mScrollLeft)
        mScrollLeft->SetEnabled(false);
    if (mScrollRight)
        mScrollRight->SetEnabled(false);
    if (kxCWindow* panel = hud ? hud->GetInventoryPanelWindow() : nullptr)
        sInventoryLayer = panel->GetLayer() + 1;
}

void kxCHOGInventoryPanel::AddItem(kxIEntity* entity)
{
    if (!entity)
        return;
    // Entries match by entity name, not by pointer. A second entity with the same name only raises
    // the first entry's count, and its own sprite is left untouched.
    const TString name = GetEntityName(entity);
    for (StripEntry& entry : mEntries)
    {
        if (GetEntityName(entry.item) == name)
        {
            ++entry.count;
            UpdateCountLabel(entry);
            return;
        }
    }
    // A new entry has no count label; one is made the first time its count reaches 2.
    mEntries.push_back({entity, 1, nullptr});
    kxCSpriteComponent* sprite = SpriteOf(entity);
    kxCInventoryComponent* inventory = nullptr;
    if (sprite && GetComponent(entity, inventory))
        sprite->LoadImage(inventory->GetIconPath(), sInventoryLayer, kIconFlags);
    UpdateScrollButtons();
    Layout();
}

void kxCHOGInventoryPanel::UpdateCountLabel(StripEntry& entry)
{
    const TString text = TString::Format("%d", entry.count);
    if (entry.countLabel)
    {
        entry.countLabel->SetText(text);
        return;
    }
    entry.countLabel = kxCPlatformCV::CreateTextSprite(TextSpriteDesc(
        mHUD ? mHUD->GetListFont() : nullptr, text, mHUD ? mHUD->GetWhite() : nullptr, 0, 0,
        kCountLabelWidth, kCountLabelHeight, 1));
    // If creation fails, the entry keeps no label, and the next raise of its count tries again.
    if (!entry.countLabel)
        return;
    entry.countLabel->SetLayer(sInventoryLayer);
    entry.countLabel->AddToScene();
}

void kxCHOGInventoryPanel::RemoveItem(kxIEntity* entity)
{
    if (!entity)
        return;
    const TString name = GetEntityName(entity);
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
    {
        if (GetEntityName(it->item) != name)
            continue;
        mEntries.erase(it);
        // Once every entry fits, the offset goes back to the start. With 5 slots, 6 entries and
        // offset 1, removing one leaves 5 entries and offset 0.
        if (sSlotPositions.size() >= mEntries.size())
            sScrollOffset = 0;
        UpdateScrollButtons();
        Layout();
        HideItem(entity);
        return;
    }
}

void kxCHOGInventoryPanel::ReturnItemToSlot(kxIEntity* entity)
{
    for (size_t index = 0; index < mEntries.size(); ++index)
    {
        if (mEntries[index].item != entity)
            continue;
        // Unlike AddItem, this matches by pointer. An item whose slot lies outside the visible
        // window is not moved.
        const long slot = static_cast<long>(index) - sScrollOffset;
        kxCSpriteComponent* sprite = SpriteOf(entity);
        if (sprite && slot >= 0 && slot < static_cast<long>(sSlotPositions.size()))
            sprite->MoveTo(sSlotPositions[slot]);
        return;
    }
}

void kxCHOGInventoryPanel::Clear()
{
    for (StripEntry& entry : mEntries)
        HideItem(entry.item);
    // The scroll buttons are not refreshed here.
    mEntries.clear();
}

void kxCHOGInventoryPanel::Layout()
{
    const long slots = static_cast<long>(sSlotPositions.size());
    for (size_t index = 0; index < mEntries.size(); ++index)
    {
        StripEntry& entry = mEntries[index];
        kxCSpriteComponent* sprite = SpriteOf(entry.item);
        const long slot = static_cast<long>(index) - sScrollOffset;
        // Visible slots start at the offset. With 4 slots and offset 2, entries 2 to 5 fill slots
        // 0 to 3 and the rest are hidden.
        if (slot < 0 || slot >= slots)
        {
            if (sprite)
                sprite->Hide();
            continue;
        }
        if (!sprite)
            continue;
        sprite->MoveTo(sSlotPositions[slot]);
        sprite->Show();
        if (entry.countLabel && sprite->sprite)
        {
            const TVec2i at = sprite->sprite->GetPosition();
            const float w = static_cast<float>(sprite->sprite->GetWidth());
            const float h = static_cast<float>(sprite->sprite->GetHeight());
            // The label sits at the sprite's position plus half its size, raised by the HUD's
            // lift. A 64 by 64 sprite at (100, 200) puts it at (132, 232 minus the lift).
            entry.countLabel->SetPosition(
                TVec2i(static_cast<int>(at.x + w * 0.5f),
                       static_cast<int>(at.y + h * 0.5f - kxCGUI::kCountLabelLift)));
        }
    }
}

void kxCHOGInventoryPanel::UpdateScrollButtons()
{
    // With 4 slots, 6 entries and offset 2, left is enabled because the offset is above 0, and
    // right is not because 4 + 2 is not below 6.
    const bool fits = sSlotPositions.size() >= mEntries.size();
    const long entries = static_cast<long>(mEntries.size());
    const long slots = static_cast<long>(sSlotPositions.size());
    if (mScrollLeft)
        mScrollLeft->SetEnabled(mShown && !fits && sScrollOffset > 0);
    if (mScrollRight)
        mScrollRight->SetEnabled(mShown && !fits && slots + sScrollOffset < entries);
}

void kxCHOGInventoryPanel::ScrollLeft()
{
    // The offset's range is kept by UpdateScrollButtons, which disables each button at its end of
    // the strip.
    --sScrollOffset;
    UpdateScrollButtons();
    Layout();
}

void kxCHOGInventoryPanel::ScrollRight()
{
    ++sScrollOffset;
    UpdateScrollButtons();
    Layout();
}

} // namespace TS50
