#pragma once

// Marks a scene that completes by itself: the entity collects itself when it is set up.

#include "game/entities/kxIComponent.h"

namespace TS50
{

class kxCSkipComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCSkipComponent)

public:
    using kxIComponent::kxIComponent;

    // Collects the owner's collectable when it is not collected yet.
    void Init() override;
    kxIComponent* Clone(kxIEntity* newOwner) override { return new kxCSkipComponent(newOwner); }
};

} // namespace TS50
