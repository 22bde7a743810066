#pragma once

// The player's inventory in a level as the entity manager drives it: the held and pending
// items, and the item being dragged. The inventory belongs to the play layer; this base holds
// only the dragged item, so dragging works without one.

#include "core/platform/TString.h"
#include "game/framework/TVec2i.h"

#include <vector>

namespace TS50
{

class kxCEntityManager;
class kxIEntity;
struct EntityScene;

class kxIInventory
{
public:
    using Scenes = std::vector<EntityScene*>;

    virtual ~kxIInventory() = default;

    kxIEntity* GetDraggedItem() const { return mDraggedItem; }
    void SetDraggedItem(kxIEntity* item) { mDraggedItem = item; }

    virtual void MoveDraggedItem(const TVec2i& /*pos*/) {}
    // The inventory item under pos other than the dragged one, or null.
    virtual kxIEntity* ItemAt(const TVec2i& /*pos*/) { return nullptr; }
    // A press (or release) on the inventory panel was handled.
    virtual bool OnPanelClick(bool /*flag*/, const TVec2i& /*pos*/) { return false; }
    // The dragged item goes back; none is dragged afterwards.
    virtual void CancelDrag() { mDraggedItem = nullptr; }
    virtual void RefreshPanel() {}
    // Every complete held item is applied to the entities of the scenes it fits.
    virtual void RevealCompletedItems(const Scenes& /*scenes*/, EntityScene* /*scene*/) {}
    // False while a pending item is being shown; true when none is left.
    virtual bool ShowNextPendingItem(EntityScene* /*scene*/) { return true; }
    // A pending item is being shown now; asks without handing over the next one, which is why
    // the level window asks this before it saves on the way out (handing one over would open
    // its screen and skip the save).
    virtual bool IsShowingPendingItem() const { return false; }
    // Unlocks target with the dragged item (true), or shows target's hint (false).
    virtual bool UseDraggedItemOn(const Scenes& /*scenes*/, EntityScene* /*scene*/,
                                  kxIEntity* /*target*/, kxCEntityManager* /*manager*/)
    {
        return false;
    }
    // A collected item joins the inventory.
    virtual void AddItem(kxIEntity* /*entity*/) {}
    // The held (pending) items as entity blocks appended to text.
    virtual void SaveItems(TString& /*text*/) {}
    virtual void SavePendingItems(TString& /*text*/) {}
    // Reads entity blocks back into the held (pending) items; false for a damaged text.
    virtual bool LoadItems(const TString& /*text*/) { return true; }
    virtual bool LoadPendingItems(const TString& /*text*/) { return true; }

protected:
    kxIEntity* mDraggedItem = nullptr;
};

} // namespace TS50
