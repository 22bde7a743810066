#pragma once

// An inventory item: a collectable that goes to the player's inventory and is used on locks or
// other items by name. A tool ("TLZ-") is never used up; an item named with "-n" is made of n
// parts that are collected one by one.

#include "game/entities/kxCCollectableComponent.h"

namespace TS50
{

class kxCInventoryComponent : public kxCCollectableComponent
{
    KX_COMPONENT_TYPE(kxCInventoryComponent)

public:
    static constexpr const char* ToolPrefix = "TLZ-";

    using kxCCollectableComponent::kxCCollectableComponent;

    // The part count from the name, and whether the item is a tool.
    void Init() override;
    // Part count and parts held, then the reserved, used-up, tool and collected flags.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // Copies everything but collected.
    kxIComponent* Clone(kxIEntity* newOwner) override;
    // An inventory item answers true.
    virtual bool IsInventoryItem() { return true; }

    // A name ending in "-n" after the item gives partCount n and one part held; a number that
    // does not fit an int is refused.
    void ParsePartCount();
    // The name after its prefix; an item whose parts are all held loses its "-n".
    TString GetItemName() const;
    // "inventoryIcons/" + item name + ".png"
    TString GetIconPath() const;
    // The icon, or its "C" form when alternate.
    TString GetIconImagePath(bool alternate) const;
    // The owner's sprite shows the icon (its "C" form when alternate) when the file exists.
    void SetIconImage(bool alternate);
    // After the item was used on a target: used up, unless it is a tool.
    void MarkUsed();

    bool isTool = false;
    bool reserved = false;
    bool usedUp = false;
    int partCount = -1;
    int partsHeld = 0;
};

} // namespace TS50
