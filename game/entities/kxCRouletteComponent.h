#pragma once

// A roulette item: a collectable whose collection the game layer handles through its hook.

#include "game/entities/kxCCollectableComponent.h"

#include "game/entities/FncEntityAction.h"

#include <memory>

namespace TS50
{

class kxCRouletteComponent : public kxCCollectableComponent
{
    KX_COMPONENT_TYPE(kxCRouletteComponent)

public:
    // What the game does when a roulette item is collected.
    using FncCollectionAction = FncEntityAction;

    using kxCCollectableComponent::kxCCollectableComponent;

    // Runs gRouletteAction with the owner; no sound.
    void OnCollected() override;
    // A new roulette item, not collected.
    kxIComponent* Clone(kxIEntity* newOwner) override;
};

// Installed by the game layer; empty until then.
extern std::unique_ptr<kxCRouletteComponent::FncCollectionAction> gRouletteAction;

} // namespace TS50
