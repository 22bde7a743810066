/*
 * Hit-tests a tutorial marker by its owner's sprite alone.
 */
#include "game/entities/kxCTutorialComponent.h"

namespace TS50
{

bool kxCTutorialComponent::HitTest(const TVec2i& pos, int alphaThreshold)
{
    return IsOwnerSpriteHit(pos, alphaThreshold);
}

} // namespace TS50
