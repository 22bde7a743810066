#pragma once

// The entity is listed on the HUD's find list under its display name ("lzdName"), which this
// component makes from the string table or from the entity's name.

#include "game/entities/FncEntityAction.h"
#include "game/entities/kxIComponent.h"

#include <memory>

namespace TS50
{

class kxCAttributeComponent;
class kxIFindList;

class kxCCollectionListComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCCollectionListComponent)

public:
    // What the game does once a listed item was struck off the find list.
    using FncCollectionAction = FncEntityAction;

    using kxIComponent::kxIComponent;

    // Makes the display name when the entity has none.
    void Init() override;
    void PostLoad() override { Init(); }
    kxIComponent* Clone(kxIEntity* newOwner) override;

    // "lzdName" (not saved) = the string table's text for "name", or when it has none the name
    // after its last "-" with each "_" a blank.
    static void MakeDisplayName(kxCAttributeComponent* attributes);
    // Lists the owner's display name when it has a collectable, then marks it found once for
    // each of its collectables already collected.
    void AddToFindList(kxIFindList* list);
};

// Installed by the game layer; empty until then.
extern std::unique_ptr<kxCCollectionListComponent::FncCollectionAction> gCollectionListAction;

} // namespace TS50
