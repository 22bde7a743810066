/*
 * Fades out and grows the sprite of a collected entity through two key tracks. Update moves the
 * time on and sets the sprite's colour and scale; the destructor hides the sprite.
 */
#include "game/entities/CollectTrail.h"

#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/kxIColour.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

CollectTrail::CollectTrail(kxIEntity* collected)
    : entity(collected), colour(kxCPlatformCV::CreateColour(1.0f, 1.0f, 1.0f, 1.0f))
{
    // Both tracks hold their end values from kFadeMs to kEndMs, so the sprite stays invisible and
    // full-size until the trail ends.
    alphaTrack.Add(0, 1.0f);
    alphaTrack.Add(kFadeMs, 0.0f);
    alphaTrack.Add(kEndMs, 0.0f);
    scaleTrack.Add(0, 1.0f);
    scaleTrack.Add(kFadeMs, kEndScale);
    scaleTrack.Add(kEndMs, kEndScale);
}

CollectTrail::~CollectTrail()
{
    kxCSpriteComponent* sprite = nullptr;
    if (GetComponent(entity, sprite))
        sprite->Hide();
}

bool CollectTrail::Update(int ms, float viewScale)
{
    elapsed += ms;
    // With three 700 ms steps elapsed goes 700, 1400, 2100, and the third call returns false.
    if (elapsed >= static_cast<int>(kEndMs))
        return false;
    kxCSpriteComponent* sprite = nullptr;
    // Without a sprite the trail still counts time and ends on schedule.
    if (!GetComponent(entity, sprite) || !sprite->sprite)
        return true;
    const unsigned at = static_cast<unsigned>(elapsed);
    if (colour)
    {
        colour->SetAlpha(EvaluateKeyTrack(alphaTrack, at));
        sprite->sprite->SetColour(colour);
    }
    sprite->sprite->SetScale(viewScale * EvaluateKeyTrack(scaleTrack, at));
    return true;
}

} // namespace TS50
