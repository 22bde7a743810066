#pragma once

// A mini-game piece with a home position it must be brought back to. The pieces themselves
// (rotate, pairs, jigsaw, flipsaw, join the dots, spot the difference) build on this.

#include "game/entities/kxIMouseOverComponent.h"

namespace TS50
{

class kxIBoomerangComponent : public kxIMouseOverComponent
{
public:
    using kxIMouseOverComponent::kxIMouseOverComponent;

    // The level's five rule bytes; each piece family reads the ones that concern it.
    virtual void SetRules(const unsigned char rules[5]) = 0;
    // The piece sits in its solved place.
    virtual bool IsSolved() = 0;
    // Puts the piece into its solved place silently.
    virtual void Solve() = 0;
};

} // namespace TS50
