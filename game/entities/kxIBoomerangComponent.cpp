/*
 * Shared mini-game piece helpers: a home position and rule flags, saved as two lines, plus a check
 * and a move against the position held by the owner's sprite component.
 */
#include "game/entities/kxIBoomerangComponent.h"

#include "game/entities/SaveLines.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include <cstdlib>

namespace TS50
{

kxCSpriteComponent* kxIBoomerangComponent::OwnerSprite() const
{
    kxCSpriteComponent* sprite = nullptr;
    GetComponent(GetOwner(), sprite);
    return sprite;
}

bool kxIBoomerangComponent::IsNearHome(int dx, int dy) const
{
    const kxCSpriteComponent* sprite = OwnerSprite();
    // Both axes are inclusive: position 103, home 100 and dx 5 give 3 ≤ 5, so the piece counts as
    // near.
    if (!sprite)
        return false;
    // In 64 bits: a saved home far from a far position must not overflow the distance.
    return std::llabs(int64_t(sprite->position.x) - homeX) <= dx &&
           std::llabs(int64_t(sprite->position.y) - homeY) <= dy;
}

void kxIBoomerangComponent::SnapHome()
{
    // Without a sprite component, nothing moves.
    if (kxCSpriteComponent* sprite = OwnerSprite())
        sprite->MoveTo({homeX, homeY});
}

void kxIBoomerangComponent::SaveHome(TString& text) const
{
    text += TString::Format("%d,%d\n%d\n", homeX, homeY, ruleFlags);
}

bool kxIBoomerangComponent::LoadHome(TString& text)
{
    // All three numbers are read from a copy before any field changes, so a failed load leaves
    // text, home and flags as they were.
    TString rest = text;
    int x = 0;
    int y = 0;
    int flags = 0;
    if (!TakeInt(",", rest, x) || !TakeInt("\n", rest, y) || !TakeInt("\n", rest, flags))
    {
        LogBadSaveLines(GetTypeName().c_str(), "lacks its home or rule lines");
        return false;
    }
    text = rest;
    homeX = x;
    homeY = y;
    ruleFlags = flags;
    return true;
}

} // namespace TS50
