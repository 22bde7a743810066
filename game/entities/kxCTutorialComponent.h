#pragma once

// A tutorial step's marker. The tutorial manager shows and hides these entities; a shown one is
// hit wherever its sprite is opaque enough.

#include "game/entities/kxIMouseOverComponent.h"

namespace TS50
{

class kxCTutorialComponent : public kxIMouseOverComponent
{
    KX_COMPONENT_TYPE(kxCTutorialComponent)

public:
    using kxIMouseOverComponent::kxIMouseOverComponent;

    kxIComponent* Clone(kxIEntity* newOwner) override { return new kxCTutorialComponent(newOwner); }
    // The sprite test alone: a tutorial marker is never refused as unclickable.
    bool HitTest(const TVec2i& pos, int alphaThreshold) override;
};

} // namespace TS50
