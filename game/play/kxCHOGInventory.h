#pragma once

// The player's inventory in a level: the held items, the pending items (collected while the
// find list still has rows; they join the held items once it is done) and the dragged item.
// For now the least form: there is no inventory panel to draw, click or drag on.

#include "game/entities/kxIInventory.h"

#include <vector>

namespace TS50
{

class kxIHUD;

class kxCHOGInventory : public kxIInventory
{
public:
    explicit kxCHOGInventory(kxIHUD* hud) : mHUD(hud) {}
    ~kxCHOGInventory() override;
    kxCHOGInventory(const kxCHOGInventory&) = delete;
    kxCHOGInventory& operator=(const kxCHOGInventory&) = delete;

    bool UseDraggedItemOn(const Scenes& scenes, EntityScene* scene, kxIEntity* target,
                          kxCEntityManager* manager) override;
    // An item assembled from parts that is held already gets one more part; otherwise a clone
    // joins the pending items while the find list has rows, else the held items.
    void AddItem(kxIEntity* entity) override;
    bool ShowNextPendingItem(EntityScene* scene) override;
    void SaveItems(TString& text) override;
    void SavePendingItems(TString& text) override;
    bool LoadItems(const TString& text) override;
    bool LoadPendingItems(const TString& text) override;

    const std::vector<kxIEntity*>& GetItems() const { return mItems; }
    const std::vector<kxIEntity*>& GetPendingItems() const { return mPendingItems; }

private:
    static bool LoadInto(const TString& text, std::vector<kxIEntity*>& items);

    kxIHUD* mHUD;
    std::vector<kxIEntity*> mItems;
    std::vector<kxIEntity*> mPendingItems;
};

} // namespace TS50
