#pragma once

// The HUD's inventory strip: the items the player holds, each shown by its own sprite moved
// into a slot of the HUD layout, with a count label on items held more than once, and two
// scroll buttons enabled only while the strip shows and more items exist than slots. The slot
// positions and the scroll offset are shared by every strip: the HUD window reads the slots
// from its layout before a strip exists, and the offset outlives a level's strip.

#include "game/framework/TVec2i.h"

#include <memory>
#include <vector>

namespace TS50
{

class kxCButton;
class kxCGUI;
class kxIEntity;
class kxITextSprite;

class kxCHOGInventoryPanel
{
public:
    static constexpr const char* kScrollLeftName = "HOGGUIInvScrollLeft";
    static constexpr const char* kScrollRightName = "HOGGUIInvScrollRight";

    struct StripEntry
    {
        kxIEntity* item = nullptr;
        int count = 1;
        std::shared_ptr<kxITextSprite> countLabel;
    };

    // The centres of the HUD layout's slots, in slot order.
    static std::vector<TVec2i> sSlotPositions;
    // The index of the entry shown in the first slot.
    static int sScrollOffset;
    // The layer of the icons and count labels: one above the inventory panel's.
    static int sInventoryLayer;

    // Finds the scroll buttons in the whole window tree and disables them.
    explicit kxCHOGInventoryPanel(kxCGUI* hud);
    kxCHOGInventoryPanel(const kxCHOGInventoryPanel&) = delete;
    kxCHOGInventoryPanel& operator=(const kxCHOGInventoryPanel&) = delete;

    // One more of an item held already raises its count; a new item gets its icon and a slot.
    void AddItem(kxIEntity* entity);
    // The item's whole entry goes and its sprite is hidden.
    void RemoveItem(kxIEntity* entity);
    // A dragged item's sprite goes back into its slot.
    void ReturnItemToSlot(kxIEntity* entity);
    // Hides every item and empties the strip; the scroll offset stays.
    void Clear();
    // Places the items that fall in a slot and hides the others.
    void Layout();
    void UpdateScrollButtons();
    void ScrollLeft();
    void ScrollRight();

    bool IsShown() const { return mShown; }
    void SetShown(bool shown) { mShown = shown; }
    const std::vector<StripEntry>& GetEntries() const { return mEntries; }
    kxCButton* GetScrollLeftButton() const { return mScrollLeft; }
    kxCButton* GetScrollRightButton() const { return mScrollRight; }

private:
    void UpdateCountLabel(StripEntry& entry);

    kxCGUI* mHUD;
    kxCButton* mScrollLeft = nullptr;
    kxCButton* mScrollRight = nullptr;
    bool mShown = false;
    std::vector<StripEntry> mEntries;
};

} // namespace TS50
