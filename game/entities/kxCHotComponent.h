#pragma once

// Marks a hot spot: the cursor manager shows the investigate cursor over it.

#include "game/entities/kxIComponent.h"

namespace TS50
{

class kxCHotComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCHotComponent)

public:
    using kxIComponent::kxIComponent;

    kxIComponent* Clone(kxIEntity* newOwner) override { return new kxCHotComponent(newOwner); }
};

} // namespace TS50
