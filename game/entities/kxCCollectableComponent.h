#pragma once

// The entity can be clicked and collected. The collect flow sets collected and then calls
// OnCollected.

#include "game/entities/kxIMouseOverComponent.h"

namespace TS50
{

class kxCCollectableComponent : public kxIMouseOverComponent
{
    KX_COMPONENT_TYPE(kxCCollectableComponent)

public:
    using kxIMouseOverComponent::kxIMouseOverComponent;

    bool IsClickable(const TVec2i& /*pos*/) override { return true; }
    // Plays the find sound for an item of the find list.
    virtual void OnCollected();

    // The collected flag on a line.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // A new collectable, not collected.
    kxIComponent* Clone(kxIEntity* newOwner) override;

    bool collected = false;
};

} // namespace TS50
