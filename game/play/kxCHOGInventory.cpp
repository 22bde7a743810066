#include "game/play/kxCHOGInventory.h"

#include "game/entities/EntityBlocks.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIEntityFactory.h"
#include "game/entities/kxIFindList.h"
#include "game/entities/kxIHUD.h"
#include "game/entities/kxIPlayServices.h"

#include "core/platform/Log.h"

namespace TS50
{

kxCHOGInventory::~kxCHOGInventory()
{
    for (kxIEntity* item : mItems)
        delete item;
    for (kxIEntity* item : mPendingItems)
        delete item;
}

bool kxCHOGInventory::UseDraggedItemOn(const Scenes& /*scenes*/, EntityScene* /*scene*/,
                                       kxIEntity* target, kxCEntityManager* manager)
{
    kxCLockComponent* lock = nullptr;
    kxIEntity* item = GetDraggedItem();
    if (!item || !GetComponent(target, lock) || !lock->AcceptsItem(item))
    {
        kxCHintComponent::ShowHintFor(target);
        return false;
    }
    lock->Unlock(item);
    if (!GetComponents<kxCCollectableComponent>(target).empty())
        GetPlayServices()->CollectOrHint(target, manager ? manager->GetListPanel() : nullptr);
    return true;
}

void kxCHOGInventory::AddItem(kxIEntity* entity)
{
    kxCInventoryComponent* added = nullptr;
    if (!GetComponent(entity, added))
        return;
    const TString name = GetEntityName(entity);
    for (kxIEntity* held : mItems)
    {
        kxCInventoryComponent* heldItem = nullptr;
        if (GetEntityName(held) == name && GetComponent(held, heldItem) && heldItem->partCount > 0)
        {
            ++heldItem->partsHeld;
            return;
        }
    }
    kxIEntity* copy = CloneEntity(entity);
    if (!copy)
        return;
    kxIFindList* list = mHUD ? mHUD->GetListPanel() : nullptr;
    if (list && list->GetEntryCount() > 0)
        mPendingItems.push_back(copy);
    else
        mItems.push_back(copy);
}

bool kxCHOGInventory::ShowNextPendingItem(EntityScene* /*scene*/)
{
    // No collect-inventory screen to show them on: pending items join the held ones at once.
    mItems.insert(mItems.end(), mPendingItems.begin(), mPendingItems.end());
    mPendingItems.clear();
    return true;
}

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
    if (!gEntityFactory)
        return text.IsEmpty();
    int position = 0;
    while (position < text.ByteLength())
    {
        kxIEntity* item = gEntityFactory->CreateEntity();
        if (!item)
            return false;
        if (ReadEntityComponents(text, position, item) == EntityBlockResult::kCut)
        {
            DebugLog("Inventory: a saved item is cut short; the items after it are lost\n");
            delete item;
            return false;
        }
        items.push_back(item);
    }
    return true;
}

} // namespace TS50
