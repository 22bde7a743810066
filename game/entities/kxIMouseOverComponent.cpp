/*
 * Implements the shared hit test: the owner's sprite component must be shown and opaque enough at
 * the point before IsClickable decides.
 */
#include "game/entities/kxIMouseOverComponent.h"

#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxISprite.h"

namespace TS50
{

bool kxIMouseOverComponent::HitTest(const TVec2i& pos, int alphaThreshold)
{
    return IsOwnerSpriteHit(pos, alphaThreshold) && IsClickable(pos);
}

bool kxIMouseOverComponent::IsOwnerSpriteHit(const TVec2i& pos, int alphaThreshold) const
{
    kxCSpriteComponent* spriteComponent = nullptr;
    // An owner without a sprite component, or with a hidden one, is never hit.
    if (!GetComponent(GetOwner(), spriteComponent) || !spriteComponent->IsShown())
        return false;
    return spriteComponent->sprite->HitTest(pos, alphaThreshold, true);
}

} // namespace TS50
