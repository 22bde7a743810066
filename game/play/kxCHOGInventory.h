#pragma once

// The player's inventory in a level. Inventory items ("INV-", tools "TLZ-") that are found go
// into it as copies and show in the HUD's strip; the player drags one onto a lock in the scene
// or onto another item to combine them. An item made of parts is assembled as they are found.
// Items found while the scene still shows a find list are held back as pending items and
// handed over one at a time, each with the collect-inventory screen, once the search is over.

#include "game/entities/kxIInventory.h"

#include <vector>

namespace TS50
{

class kxCGUI;
class kxIHUD;

class kxCHOGInventory : public kxIInventory
{
public:
    static constexpr const char* kCollectInventoryWindow = "CollectInventoryWindow";

    // hud may be null (a level without HUD): items are then kept but never shown.
    explicit kxCHOGInventory(kxIHUD* hud) : mHUD(hud) {}
    ~kxCHOGInventory() override;
    kxCHOGInventory(const kxCHOGInventory&) = delete;
    kxCHOGInventory& operator=(const kxCHOGInventory&) = delete;

    // A second part of an item held already counts on the held copy; otherwise a copy of an
    // inventory item joins the pending items while the find list has rows, else the items
    // (with the collect-inventory screen). Anything else is ignored.
    void AddItem(kxIEntity* entity) override;
    // True when nothing of the scene is left to hand over; false while a screen is open or
    // after opening one for the next pending item of the scene.
    bool ShowNextPendingItem(EntityScene* scene) override;
    // The collect-inventory screen is open.
    bool IsShowingPendingItem() const override;
    // A release (touchRelease) or click over an item of the strip: picks the item up, or
    // combines the dragged item with it. False when no item is under the pointer.
    bool OnPanelClick(bool touchRelease, const TVec2i& pos) override;
    kxIEntity* ItemAt(const TVec2i& pos) override;
    void MoveDraggedItem(const TVec2i& pos) override;
    void CancelDrag() override;
    // The dragged item opens the target's lock (true once nothing else is needed, when the
    // target is collected), or the target's hint shows (false).
    bool UseDraggedItemOn(const Scenes& scenes, EntityScene* scene, kxIEntity* target,
                          kxCEntityManager* manager) override;
    // Every used-up complete item shows the entities that waited for it and hides those that
    // stood until it came.
    void RevealCompletedItems(const Scenes& scenes, EntityScene* scene) override;
    // Rebuilds the strip from the items; it shows only while the find list is empty.
    void RefreshPanel() override;
    void SaveItems(TString& text) override;
    void SavePendingItems(TString& text) override;
    // False (with the items before the damage kept) for a cut or damaged text.
    bool LoadItems(const TString& text) override;
    bool LoadPendingItems(const TString& text) override;

    const std::vector<kxIEntity*>& GetItems() const { return mItems; }
    const std::vector<kxIEntity*>& GetPendingItems() const { return mPendingItems; }

private:
    static bool LoadInto(const TString& text, std::vector<kxIEntity*>& items);
    // The first pending item whose "name" and "folder" equal those of an entity of the scene;
    // its index, or -1.
    int FindPendingForScene(const EntityScene* scene) const;
    kxCGUI* GetGUI() const;
    bool FindListHasEntries() const;
    // The HUD's strip and its panel switch; nothing without a HUD.
    void AddToStrip(kxIEntity* item);
    void RemoveFromStrip(kxIEntity* item);
    void ReturnToStrip(kxIEntity* item);
    void ShowListPanel();
    void ShowInventoryPanel();

    kxIHUD* mHUD;
    std::vector<kxIEntity*> mItems;
    std::vector<kxIEntity*> mPendingItems;
};

// Opens the collect-inventory screen for the item, showing the system pointer over it.
void ShowCollectInventoryScreen(kxIEntity* entity);
// An item is complete when it is single, or when all its parts are held.
bool IsItemComplete(const kxIEntity* item);
// One entity of a scene meeting a used-up item: an entity that waits for it is switched
// (shown when it started hidden, hidden when it started shown) once, and crosses it off.
void RevealForUsedItem(bool inCurrentScene, kxIEntity* item, kxIEntity* entity);

} // namespace TS50
