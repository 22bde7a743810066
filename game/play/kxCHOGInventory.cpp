/*
 * Keeps the level's inventory: owned copies of found items in mItems, and copies found during a
 * find-list search in mPendingItems, both freed in the destructor. AddItem routes an entity to one
 * of the lists, and ShowNextPendingItem moves pending items across one per call, matched to the
 * scene by name and folder attributes. OnPanelClick, MoveDraggedItem, CancelDrag and
 * UseDraggedItemOn share mDraggedItem. A successful use can reveal entities in every scene for
 * complete, used-up items. Strip calls go through a kxCGUI cast of mHUD, so they do nothing for
 * another HUD type or none.
 */
#include "game/play/kxCHOGInventory.h"

#include "game/entities/EntityBlocks.h"
#include "game/entities/EntityPasses.h"
#include "game/entities/EntityScene.h"
#include "game/entities/ItemNames.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIEntityFactory.h"
#include "game/entities/kxIFindList.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/CollectFlow.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGCollectInventoryScreen.h"
#include "game/play/kxCHOGInventoryPanel.h"

#include "core/platform/Log.h"

#include <algorithm>

namespace TS50
{

namespace
{

constexpr int kHitAlphaThreshold = 1;

// Null when the entity has no inventory component; that is what marks an inventory item here.
kxCInventoryComponent* InventoryOf(const kxIEntity* entity)
{
    kxCInventoryComponent* inventory = nullptr;
    return GetComponent(entity, inventory) ? inventory : nullptr;
}

// Flags written by the reveal may be missing on an entity made without a scene layer.
void SetFlag(kxCAttributeComponent* attributes, const char* key, bool value)
{
    if (attributes->HasBoolAttribute(key))
        attributes->SetBoolAttribute(key, value);
    else
        attributes->AddBoolAttribute(key, value);
}

const TString& AttributeOf(const kxIEntity* entity, const char* key)
{
    // A static empty string lets the function return a reference even when the entity has no
    // attribute component.
    static const TString kNone;
    kxCAttributeComponent* attributes = nullptr;
    return GetComponent(entity, attributes) ? attributes->GetStringAttribute(key) : kNone;
}

} // namespace

kxCHOGInventory::~kxCHOGInventory()
{
    // The dragged item that OnPanelClick sets is taken from mItems, so it is freed here with the
    // rest.
    for (kxIEntity* item : mItems)
        delete item;
    for (kxIEntity* item : mPendingItems)
        delete item;
}

kxCGUI* kxCHOGInventory::GetGUI() const
{
    // Null when mHUD is null or is not a kxCGUI.
    return dynamic_cast<kxCGUI*>(mHUD);
}

bool kxCHOGInventory::FindListHasEntries() const
{
    kxIFindList* list = mHUD ? mHUD->GetListPanel() : nullptr;
    // A missing HUD or list panel counts as an empty list, so items then go straight into mItems.
    return list && list->GetEntryCount() > 0;
}

void kxCHOGInventory::AddToStrip(kxIEntity* item)
{
    if (kxCGUI* gui = GetGUI())
        gui->GetStrip().AddItem(item);
}

void kxCHOGInventory::RemoveFromStrip(kxIEntity* item)
{
    if (kxCGUI* gui = GetGUI())
        gui->GetStrip().RemoveItem(item);
}

void kxCHOGInventory::ReturnToStrip(kxIEntity* item)
{
    if (kxCGUI* gui = GetGUI())
        gui->GetStrip().ReturnItemToSlot(item);
}

void kxCHOGInventory::ShowListPanel()
{
    if (kxCGUI* gui = GetGUI())
        gui->ShowListPanel();
}

void kxCHOGInventory::ShowInventoryPanel()
{
    if (kxCGUI* gui = GetGUI())
        gui->ShowInventoryPanel();
}

// --- Collecting ----------------------------------------------------------------------------

void kxCHOGInventory::AddItem(kxIEntity* entity)
{
    if (!entity)
        return;
    // Decided once at entry; it picks both the list searched for a match and the list a new copy
    // joins.
    const bool pending = FindListHasEntries();
    const TString& name = GetEntityName(entity);
    const std::vector<kxIEntity*>& held = pending ? mPendingItems : mItems;
    // A match uses FindSubstring on the two names (a result of 0 or more), not only equality.
    const auto same = std::find_if(held.begin(), held.end(),
                                   [&](const kxIEntity* item)
                                   { return FindSubstring(GetEntityName(item), name) >= 0; });
    if (same != held.end())
    {
        kxCInventoryComponent* heldItem = InventoryOf(*same);
        // Only multi-part items count a match as one more part. A matching single item (partCount
        // -1) falls through and another copy is added.
        if (heldItem && heldItem->partCount > 0)
        {
            ++heldItem->partsHeld;
            // A part counted on a pending copy opens no screen; that copy is shown later when
            // handed over.
            if (!pending)
                ShowCollectInventoryScreen(entity);
            return;
        }
    }
    // Checked before cloning, so non-inventory entities are never copied.
    if (!InventoryOf(entity))
        return;
    kxIEntity* copy = CloneEntity(entity);
    if (!copy)
        return;
    if (pending)
    {
        // Pending copies are neither put in the strip nor shown now.
        mPendingItems.push_back(copy);
        return;
    }
    mItems.push_back(copy);
    // The strip is rebuilt before the screen opens, so it already holds the new copy.
    RefreshPanel();
    ShowCollectInventoryScreen(entity);
}

void ShowCollectInventoryScreen(kxIEntity* entity)
{
    if (!gWindowManager)
        return;
    gWindowManager->LoadLayout(kxCHOGCollectInventoryScreen::kLayout, true, gRootWindow);
    if (kxIPlatform* platform = kxCPlatformCV::Instance())
        platform->ShowSystemCursor(true);
    // The game cursor is hidden only when a level window and a cursor manager both exist.
    if (gGame && gGame->GetLevelWindow() && gGame->GetCursorManager())
        gGame->GetCursorManager()->ShowCursor(false, gWindowManager->GetMousePosition());
    // AddItem passes the found entity here, while ShowNextPendingItem passes the owned copy.
    kxCHOGCollectInventoryScreen::ShowItem(entity);
}

int kxCHOGInventory::FindPendingForScene(const EntityScene* scene) const
{
    if (!scene)
        return -1;
    // Pending items are tried in list order, so the earliest collected match is handed over first.
    for (size_t i = 0; i < mPendingItems.size(); ++i)
    {
        const TString& name = AttributeOf(mPendingItems[i], "name");
        const TString& folder = AttributeOf(mPendingItems[i], "folder");
        for (const kxIEntity* entity : scene->entities)
            if (AttributeOf(entity, "name") == name && AttributeOf(entity, "folder") == folder)
                return static_cast<int>(i);
    }
    return -1;
}

bool kxCHOGInventory::IsShowingPendingItem() const
{
    return gWindowManager && gWindowManager->FindWindow(kCollectInventoryWindow);
}

bool kxCHOGInventory::ShowNextPendingItem(EntityScene* scene)
{
    // Four outcomes. A screen is open: false. Nothing pending: true. Nothing matching this scene:
    // true. One handed over: false. Example: with two pending and only index 1 matching, index 1
    // moves to mItems and false is returned. Once its screen closes, the next call returns true.
    const bool open = IsShowingPendingItem();
    if (mPendingItems.empty() || open)
        return !open;
    const int index = FindPendingForScene(scene);
    if (index < 0)
        return true;
    kxIEntity* item = mPendingItems[static_cast<size_t>(index)];
    // Erased before it is pushed, so the item sits in exactly one owning list.
    mPendingItems.erase(mPendingItems.begin() + index);
    mItems.push_back(item);
    RefreshPanel();
    ShowCollectInventoryScreen(item);
    return false;
}

// --- Dragging, combining, using ------------------------------------------------------------

kxIEntity* kxCHOGInventory::ItemAt(const TVec2i& pos)
{
    // Items are tested in mItems order and the first hit wins.
    for (kxIEntity* item : mItems)
        if (EntityUnderPoint(item, pos, kHitAlphaThreshold, mDraggedItem))
            return item;
    return nullptr;
}

bool kxCHOGInventory::OnPanelClick(bool touchRelease, const TVec2i& pos)
{
    kxIEntity* clicked = ItemAt(pos);
    if (!clicked)
        return false;
    if (mDraggedItem)
    {
        kxIEntity* used = CombineInventoryItems(InventoryOf(mDraggedItem), clicked);
        // No combination: a click keeps the drag and reports handled, while a release returns
        // false.
        if (!used)
            return !touchRelease;
        RemoveFromStrip(used);
        ShowListPanel();
        RefreshPanel();
        ShowInventoryPanel();
        // The drag ends without ReturnToStrip, since a combined item has been dealt with.
        mDraggedItem = nullptr;
        return true;
    }
    if (touchRelease)
        return false;
    mDraggedItem = clicked;
    if (kxCInventoryComponent* inventory = InventoryOf(clicked))
        inventory->SetIconImage(true);
    return true;
}

void kxCHOGInventory::MoveDraggedItem(const TVec2i& pos)
{
    kxCSpriteComponent* sprite = nullptr;
    if (GetComponent(mDraggedItem, sprite))
        sprite->MoveTo(pos);
}

void kxCHOGInventory::CancelDrag()
{
    if (!mDraggedItem)
        return;
    // Restores the icon image first, then sends the item back to its strip slot.
    if (kxCInventoryComponent* inventory = InventoryOf(mDraggedItem))
        inventory->SetIconImage(false);
    ReturnToStrip(mDraggedItem);
    mDraggedItem = nullptr;
}

bool kxCHOGInventory::UseDraggedItemOn(const Scenes& scenes, EntityScene* scene, kxIEntity* target,
                                       kxCEntityManager* manager)
{
    kxCLockComponent* lock = nullptr;
    // With no drag, no lock on the target, or a lock that refuses the item, the target's hint
    // shows and false is returned.
    if (!mDraggedItem || !GetComponent(target, lock) || !lock->AcceptsItem(mDraggedItem))
    {
        kxCHintComponent::ShowHintFor(target);
        return false;
    }
    kxCInventoryComponent* inventory = InventoryOf(mDraggedItem);
    // Tools stay in the strip after use; other items leave it before the lock takes them.
    if (inventory && !inventory->isTool)
        RemoveFromStrip(mDraggedItem);
    lock->Unlock(mDraggedItem);
    if (manager)
        manager->ApplyViewTransform();
    // The reveal pass then runs over every complete, used-up item, not just this one.
    if (inventory && inventory->usedUp && !inventory->isTool && IsItemComplete(mDraggedItem))
        RevealCompletedItems(scenes, scene);
    // The lock opened, but a target that still needs something reports false and is not collected.
    if (!HasNoRequirementsLeft(target))
        return false;
    CollectOrHint(target, mHUD ? mHUD->GetListPanel() : nullptr);
    return true;
}

bool IsItemComplete(const kxIEntity* item)
{
    const kxCInventoryComponent* inventory = InventoryOf(item);
    // partCount -1 marks a single item. Example: partCount 3 with partsHeld 2 is incomplete, and
    // with 3 it is complete. A partCount of 0 is never complete.
    return inventory &&
           (inventory->partCount == -1 ||
            (inventory->partCount > 0 && inventory->partCount == inventory->partsHeld));
}

void kxCHOGInventory::RevealCompletedItems(const Scenes& scenes, EntityScene* scene)
{
    for (kxIEntity* item : mItems)
    {
        const kxCInventoryComponent* inventory = InventoryOf(item);
        if (!inventory || !inventory->usedUp || inventory->isTool || !IsItemComplete(item))
            continue;
        // The current scene is recognised by pointer, which decides whether visibility changes
        // now.
        for (EntityScene* each : scenes)
            for (size_t i = 0; i < each->entities.size(); ++i)
                RevealForUsedItem(each == scene, item, each->entities[i]);
    }
}

void RevealForUsedItem(bool inCurrentScene, kxIEntity* item, kxIEntity* entity)
{
    if (!CanUseItemOn(entity, item))
        return;
    kxCAttributeComponent* attributes = nullptr;
    // The "picked" flag makes the switch happen once per entity, while UseItemOn below still runs
    // on every call.
    if (GetComponent(entity, attributes) && !attributes->GetBoolAttribute("picked"))
    {
        SetFlag(attributes, "picked", true);
        const bool startedHidden = attributes->GetBoolAttribute("unLinked");
        const std::vector<kxISceneComponent*> parts = GetSceneComponents(entity);
        if (!parts.empty())
        {
            kxISceneComponent* first = parts.front();
            // An animation or effect is flagged so that it shows when its scene is entered.
            if (auto* particle = dynamic_cast<kxCParticleComponent*>(first))
                particle->active = startedHidden;
            else if (auto* animation = dynamic_cast<kxCAnimatingSpriteComponent*>(first))
                animation->active = startedHidden;
            if (inCurrentScene)
            {
                if (startedHidden)
                    first->Show();
                else
                    first->Hide();
            }
        }
        // Flipped so the entity's recorded start state matches its new visibility.
        SetFlag(attributes, "unLinked", !startedHidden);
    }
    // Runs even for an entity without attributes, and for one switched earlier.
    UseItemOn(item, entity);
}

// --- The strip -----------------------------------------------------------------------------

void kxCHOGInventory::RefreshPanel()
{
    if (!GetGUI())
        return;
    kxCSpriteComponent* draggedSprite = nullptr;
    // The dragged item's position is kept and restored after the rebuild, so the rebuild leaves it
    // where it was.
    const bool dragging = GetComponent(mDraggedItem, draggedSprite);
    const TVec2i draggedAt = dragging ? draggedSprite->position : TVec2i();
    ShowListPanel();
    // The strip is filled only when the find list is empty, and used-up items are left out.
    if (!FindListHasEntries())
    {
        for (kxIEntity* item : mItems)
        {
            const kxCInventoryComponent* inventory = InventoryOf(item);
            if (!inventory || !inventory->usedUp)
                AddToStrip(item);
        }
        ShowInventoryPanel();
    }
    if (dragging)
        draggedSprite->MoveTo(draggedAt);
}

// --- Save text -----------------------------------------------------------------------------

void kxCHOGInventory::SaveItems(TString& text)
{
    SaveEntityList(mItems, text);
}

void kxCHOGInventory::SavePendingItems(TString& text)
{
    SaveEntityList(mPendingItems, text);
}

bool kxCHOGInventory::LoadItems(const TString& text)
{
    return LoadInto(text, mItems);
}

bool kxCHOGInventory::LoadPendingItems(const TString& text)
{
    return LoadInto(text, mPendingItems);
}

bool kxCHOGInventory::LoadInto(const TString& text, std::vector<kxIEntity*>& items)
{
    // Without a factory only an empty text counts as loaded.
    if (!gEntityFactory)
        return text.IsEmpty();
    int position = 0;
    // ReadEntityComponents moves position past each block it reads; the loop ends at the text's
    // byte length.
    while (position < text.ByteLength())
    {
        kxIEntity* item = gEntityFactory->CreateEntity();
        // Items read before a failure stay in the list.
        if (!item)
            return false;
        if (ReadEntityComponents(text, position, item) == EntityBlockResult::kCut)
        {
            DebugLog("Inventory: a saved item is cut short; the items after it are lost\n");
            // The cut item is deleted while the earlier ones are kept, which is the partial result
            // the header describes.
            delete item;
            return false;
        }
        // Appends to whatever the list already holds rather than replacing it.
        items.push_back(item);
    }
    return true;
}

} // namespace TS50
