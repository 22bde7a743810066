#pragma once

// A component of a clickable entity. The shared hit test reads the alpha of the owner's sprite
// under the point; IsClickable lets a class refuse a hit there.

#include "game/entities/kxIComponent.h"

#include "game/framework/TVec2i.h"

namespace TS50
{

class kxIMouseOverComponent : public kxIComponent
{
public:
    using kxIComponent::kxIComponent;

    // True when the owner has a shown sprite component whose sprite is opaque enough at pos and
    // IsClickable(pos) agrees.
    virtual bool HitTest(const TVec2i& pos, int alphaThreshold);
    virtual bool IsClickable(const TVec2i& /*pos*/) { return false; }

protected:
    // The owner has a shown sprite component whose sprite is opaque enough at pos.
    bool IsOwnerSpriteHit(const TVec2i& pos, int alphaThreshold) const;
};

} // namespace TS50
