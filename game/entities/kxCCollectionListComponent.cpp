/*
 * Gives listed entities a display name and puts them on the HUD's find list. Init, run again by
 * PostLoad, makes "lzdName" from the string table or from the name, and only when the entity has
 * none yet. AddToFindList adds that name once and marks it found once for each collectable already
 * collected. The file also defines the shared gCollectionListAction, which starts null.
 */
#include "game/entities/kxCCollectionListComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIFindList.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

namespace TS50
{

std::unique_ptr<kxCCollectionListComponent::FncCollectionAction> gCollectionListAction;

void kxCCollectionListComponent::Init()
{
    kxCAttributeComponent* attributes = nullptr;
    // "lzdName" is added with saving off, so a loaded entity lacks it and PostLoad rebuilds it
    // here.
    if (GetComponent(GetOwner(), attributes) && !attributes->HasDisplayName())
        MakeDisplayName(attributes);
}

kxIComponent* kxCCollectionListComponent::Clone(kxIEntity* newOwner)
{
    return new kxCCollectionListComponent(newOwner);
}

void kxCCollectionListComponent::MakeDisplayName(kxCAttributeComponent* attributes)
{
    const TString& name = attributes->GetStringAttribute("name");
    // Without a string table the name counts as missing from it and the fallback below is used.
    TString display = gStringTable ? gStringTable->GetString(name) : GetMissingStringMarker();
    if (display == GetMissingStringMarker())
    {
        display = name;
        const int lastDash = FindLast(display, "-");
        // Example: "hall-Old_Lamp" becomes "Old_Lamp", and then "Old Lamp" below.
        if (lastDash >= 0)
            display.Erase(0, lastDash + 1);
        ReplaceAll(display, "_", " ");
    }
    attributes->AddStringAttribute("lzdName", display, false);
}

void kxCCollectionListComponent::AddToFindList(kxIFindList* list)
{
    kxIEntity* owner = GetOwner();
    const std::vector<kxIComponent*> collectables = GetComponents<kxCCollectableComponent>(owner);
    kxCAttributeComponent* attributes = nullptr;
    // Nothing is listed without a panel, without a collectable component, or without attributes.
    if (!list || collectables.empty() || !GetComponent(owner, attributes))
        return;
    const TString& display = attributes->GetStringAttribute("lzdName");
    list->AddItem(display);
    // Two collected collectables mark the same name found twice.
    for (kxIComponent* component : collectables)
        if (static_cast<kxCCollectableComponent*>(component)->collected)
            list->MarkFound(display);
}

} // namespace TS50
