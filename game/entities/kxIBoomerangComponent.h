#pragma once

// A mini-game piece with a home position: its solved place in picture pixels. The pieces
// themselves (rotate, pairs, jigsaw, flipsaw, join the dots, spot the difference) build on this,
// and the level's mini-game controller drives them through these operations.

#include "game/entities/kxIMouseOverComponent.h"

namespace TS50
{

class kxCSpriteComponent;

class kxIBoomerangComponent : public kxIMouseOverComponent
{
public:
    using kxIMouseOverComponent::kxIMouseOverComponent;

    // The level's five rule bytes; each piece family reads the ones that concern it.
    virtual void SetRules(const unsigned char /*rules*/[5]) {}
    // The piece sits in its solved place.
    virtual bool IsSolved() { return IsNearHome(5, 5); }
    // Puts the piece into its solved place.
    virtual void Solve() = 0;

    // The position the owner's sprite component keeps is within dx, dy of home; false without
    // a sprite component.
    bool IsNearHome(int dx, int dy) const;
    // Moves the owner's sprite component, and its sprite, exactly home.
    void SnapHome();
    // "x,y" of home, then the rule flags, each on a line.
    void SaveHome(TString& text) const;
    // Reads what SaveHome wrote; false, with a log line, when the lines are cut or damaged.
    bool LoadHome(TString& text);

    int homeX = 0;
    int homeY = 0;
    // Bits of the level's rules as each piece family reads them.
    int ruleFlags = 0;

protected:
    // The owner's sprite component, or null.
    kxCSpriteComponent* OwnerSprite() const;
};

} // namespace TS50
