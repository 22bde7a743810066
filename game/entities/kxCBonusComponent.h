#pragma once

// Marks a bonus item; the collect flow runs gBonusAction for an entity that has one.

#include "game/entities/kxIComponent.h"

#include "game/entities/FncEntityAction.h"

#include <memory>

namespace TS50
{

class kxCBonusComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCBonusComponent)

public:
    using FncCollectionAction = FncEntityAction;

    using kxIComponent::kxIComponent;

    kxIComponent* Clone(kxIEntity* newOwner) override { return new kxCBonusComponent(newOwner); }
};

// Installed by the game layer; empty until then.
extern std::unique_ptr<kxCBonusComponent::FncCollectionAction> gBonusAction;

} // namespace TS50
