/*
 * On set-up, marks the owner's collectable as collected and runs its collection once; an entity
 * without a collectable is left alone.
 */
#include "game/entities/kxCSkipComponent.h"

#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxIEntity.h"

namespace TS50
{

void kxCSkipComponent::Init()
{
    kxCCollectableComponent* collectable = nullptr;
    if (!GetComponent(GetOwner(), collectable) || collectable->collected)
        return;
    collectable->collected = true;
    collectable->OnCollected();
}

} // namespace TS50
