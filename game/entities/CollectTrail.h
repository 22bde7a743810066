#pragma once

// A collected item fading out where it was found: opaque to transparent over 1200 ms while it
// grows to 1.25 times its size, then hidden at 1800 ms.

#include "game/framework/KeyTrack.h"

#include <memory>

namespace TS50
{

class kxIColour;
class kxIEntity;

class CollectTrail
{
public:
    static constexpr unsigned kFadeMs = 1200;
    static constexpr unsigned kEndMs = 1800;
    static constexpr float kEndScale = 1.25f;

    explicit CollectTrail(kxIEntity* entity);
    // Hides the entity's sprite.
    ~CollectTrail();
    CollectTrail(const CollectTrail&) = delete;
    CollectTrail& operator=(const CollectTrail&) = delete;

    // Moves the fade on by ms; false once the trail has ended (the owner then deletes it).
    bool Update(int ms, float viewScale);

    kxIEntity* entity;
    int elapsed = 0;
    KeyTrack alphaTrack;
    KeyTrack scaleTrack;
    std::shared_ptr<kxIColour> colour;
};

} // namespace TS50
