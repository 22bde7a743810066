// The sprite component's turning: the short way round, wrapping at 0 and 2π, stopping exactly
// on the target.

#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCSpriteComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TS50;

namespace
{

// Turns until the target is reached (or 2000 steps pass); returns the steps taken and whether
// the angle went through the wrap between 0 and 2π.
int TurnToTarget(kxCSpriteComponent& sprite, int ms, bool& wrapped)
{
    wrapped = false;
    int steps = 0;
    while (sprite.angle != sprite.targetAngle && steps < 2000)
    {
        const float before = sprite.angle;
        sprite.Update(ms);
        EXPECT_GE(sprite.angle, 0.0f);
        EXPECT_LT(sprite.angle, kxCSpriteComponent::kTwoPi);
        if (std::fabs(sprite.angle - before) > kxCSpriteComponent::kPi)
            wrapped = true;
        ++steps;
    }
    return steps;
}

TEST(SpriteTurning, TurnsTheShortWayAndStopsExactly)
{
    const struct
    {
        float from;
        float to;
        float direction;
        bool wraps;
    } cases[] = {
        {0.1f, 6.0f, -1.0f, true}, // down through 0
        {6.0f, 0.1f, 1.0f, true},  // up through 2π
        {1.0f, 2.0f, 1.0f, false},
        {2.0f, 1.0f, -1.0f, false},
    };
    for (const auto& c : cases)
    {
        kxCHOGEntity owner;
        kxCSpriteComponent sprite(&owner);
        sprite.angle = c.from;
        sprite.targetAngle = c.to;
        sprite.turnSpeed = kxCSpriteComponent::kTwoPi / 1000.0f;
        sprite.ChooseTurnDirection();
        EXPECT_EQ(sprite.turnDirection, c.direction) << c.from << " to " << c.to;
        bool wrapped = false;
        const int steps = TurnToTarget(sprite, 10, wrapped);
        EXPECT_EQ(sprite.angle, c.to) << c.from << " to " << c.to;
        EXPECT_EQ(wrapped, c.wraps) << c.from << " to " << c.to;
        // The short way is at most half a turn: 500 ms at this speed.
        EXPECT_LE(steps, 51) << c.from << " to " << c.to;
    }
}

TEST(SpriteTurning, StandsStillAtItsTarget)
{
    kxCHOGEntity owner;
    kxCSpriteComponent sprite(&owner);
    sprite.angle = sprite.targetAngle = 1.5f;
    sprite.turnSpeed = 1.0f;
    sprite.turnDirection = 1.0f;
    sprite.Update(100);
    EXPECT_EQ(sprite.angle, 1.5f);
}

} // namespace
