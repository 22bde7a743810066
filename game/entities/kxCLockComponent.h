#pragma once

// A lock that inventory items open. Its requirements are in the owner's name: the prefix, the
// items still needed, each followed by "-", and the lock's own name (PRE-key-gem-chest). The
// lock is hit through its collectable, never clicked itself.

#include "game/entities/kxIMouseOverComponent.h"

namespace TS50
{

class kxCLockComponent : public kxIMouseOverComponent
{
    KX_COMPONENT_TYPE(kxCLockComponent)

public:
    using kxIMouseOverComponent::kxIMouseOverComponent;

    kxIComponent* Clone(kxIEntity* newOwner) override { return new kxCLockComponent(newOwner); }

    // item is a complete inventory item that the lock's name still asks for.
    bool AcceptsItem(kxIEntity* item);
    // Crosses item off the lock's name, plays the lock's unlock animation and particle effect
    // when their files exist, and uses the item up unless it is a tool.
    void Unlock(kxIEntity* item);
};

} // namespace TS50
