/*
 * Runs a particle effect on the owner and can fly it to a screen point. Play creates the sprite
 * through the particle manager the first time and restarts it on later calls, then places it at
 * the owner's sprite position and puts it in the scene. StartTrail builds separate x and y key
 * tracks from that position to the target. Update advances one trail clock each frame and moves
 * the sprite along both tracks, calling Stop at the track's end or when the effect has finished.
 * Stop drops the sprite, so the next Play creates a new one.
 */
#include "game/entities/kxCMinigameSparkleComponent.h"

#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIParticleSprite.h"

namespace TS50
{

namespace
{

const int kSparkleLayer = 4;

// Three keys: the start at 0 ms and the end at both kFlightMs and kTrailEndMs, so a trail from 100
// to 500 holds 500 from 1200 ms until 1800 ms.
std::unique_ptr<KeyTrack> MakeTrail(int from, int to)
{
    auto track = std::make_unique<KeyTrack>();
    track->Add(0, static_cast<float>(from));
    track->Add(kxCMinigameSparkleComponent::kFlightMs, static_cast<float>(to));
    track->Add(kxCMinigameSparkleComponent::kTrailEndMs, static_cast<float>(to));
    return track;
}

} // namespace

kxCMinigameSparkleComponent::~kxCMinigameSparkleComponent()
{
    // Only a playing sprite can still be in the scene here, because Stop already took the others
    // out.
    if (state == kPlaying && sprite)
        sprite->RemoveFromScene();
}

kxIComponent* kxCMinigameSparkleComponent::Clone(kxIEntity* newOwner)
{
    return new kxCMinigameSparkleComponent(newOwner);
}

void kxCMinigameSparkleComponent::Play(const TString& particleScript)
{
    if (sprite)
    {
        // An existing sprite is restarted rather than recreated, so it keeps the layer set when it
        // was first made.
        sprite->Start();
    }
    else
    {
        sprite = kxCParticleManager::Instance()->CreateParticleSprite(particleScript);
        if (!sprite)
            return;
        sprite->SetLayer(kSparkleLayer);
    }
    kxCSpriteComponent* spriteComponent = nullptr;
    if (GetComponent(GetOwner(), spriteComponent))
        sprite->SetPosition(spriteComponent->position);
    // Play may be called while the sprite is already playing; the check keeps it from being added
    // to the scene twice.
    if (!sprite->IsInScene())
        sprite->AddToScene();
    state = kPlaying;
}

void kxCMinigameSparkleComponent::Stop()
{
    if (sprite)
    {
        sprite->RemoveFromScene();
        sprite.reset();
    }
    state = kStopped;
}

void kxCMinigameSparkleComponent::StartTrail(int x, int y)
{
    kxCSpriteComponent* spriteComponent = nullptr;
    if (!GetComponent(GetOwner(), spriteComponent))
        return;
    // Both tracks start from the owner's sprite position. Without a sprite component nothing is
    // started and any earlier trail stays.
    trailX = MakeTrail(spriteComponent->position.x, x);
    trailY = MakeTrail(spriteComponent->position.y, y);
    trailTime = 0;
}

void kxCMinigameSparkleComponent::Update(int ms)
{
    if (state != kPlaying)
        return;
    if (!sprite || sprite->IsFinished())
    {
        Stop();
        return;
    }
    // Without a trail the sprite stays where Play put it until the effect finishes.
    if (!trailX || !trailY)
        return;
    // Negative frame times count as zero, so the clock never runs backwards.
    trailTime += static_cast<uint32_t>(ms > 0 ? ms : 0);
    // The last key is at kTrailEndMs, so the sparkle stops 600 ms after it arrives.
    if (trailTime >= trailX->keys.back().time)
    {
        Stop();
        return;
    }
    sprite->SetPosition({static_cast<int>(EvaluateKeyTrack(*trailX, trailTime)),
                         static_cast<int>(EvaluateKeyTrack(*trailY, trailTime))});
}

} // namespace TS50
