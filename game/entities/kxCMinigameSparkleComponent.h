#pragma once

// A sparkle on a mini-game piece or a found item. Collecting the item flies the sparkle to the
// item's row of the find list: a straight line in 1200 ms, a wait there until 1800 ms, then it
// stops. The sparkle is not saved.

#include "game/entities/kxIComponent.h"

#include "game/framework/KeyTrack.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class kxIParticleSprite;

class kxCMinigameSparkleComponent : public kxIComponent
{
    KX_COMPONENT_TYPE(kxCMinigameSparkleComponent)

public:
    enum : int32_t
    {
        kIdle = 0,
        kPlaying = 1,
        kStopped = 2,
    };
    static constexpr uint32_t kFlightMs = 1200;
    static constexpr uint32_t kTrailEndMs = 1800;

    using kxIComponent::kxIComponent;
    ~kxCMinigameSparkleComponent() override;

    // Flies the trail; stops at its end or when the effect has finished.
    void Update(int ms) override;
    // A new sparkle; nothing is copied.
    kxIComponent* Clone(kxIEntity* newOwner) override;

    // (Re)starts the effect at the owner's sprite position, in the scene on layer 4.
    void Play(const TString& particleScript);
    // Takes the effect out of the scene and lets it go.
    void Stop();
    // Flies from the owner's sprite position to the screen point (x, y).
    void StartTrail(int x, int y);

    std::shared_ptr<kxIParticleSprite> sprite;
    int32_t state = kIdle;
    std::unique_ptr<KeyTrack> trailX;
    std::unique_ptr<KeyTrack> trailY;
    uint32_t trailTime = 0;
};

} // namespace TS50
