#pragma once

// A candidate findable item ("PCK-"). It starts as scenery; the level's random selection makes
// some candidates findable by giving them the components of a find-list item, and turns them
// back into scenery when a new act chooses again.

#include "game/entities/kxIComponent.h"

namespace TS50
{

class kxCRandomSelectionComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCRandomSelectionComponent)

public:
    using kxIComponent::kxIComponent;

    kxIComponent* Clone(kxIEntity* newOwner) override
    {
        return new kxCRandomSelectionComponent(newOwner);
    }

    // When the owner is findable, takes its collectable, find-list and sparkle components away.
    void MakeScenery();
};

// Gives the entity a collectable, a find-list and a sparkle component (made through the
// component factory, in that order; a type it holds already stays) and initialises the new ones.
void MakeFindable(kxIEntity* entity);

} // namespace TS50
