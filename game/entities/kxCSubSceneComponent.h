#pragma once

// Opens a close-up: clicking the entity makes the target scene current. SUB<n> or SUBH<n> in the
// name gives the target's index; in casual mode the opener twinkles.

#include "game/entities/kxIMouseOverComponent.h"

namespace TS50
{

class kxCSubSceneComponent : public kxIMouseOverComponent
{
    KX_COMPONENT_TYPE(kxCSubSceneComponent)

public:
    static constexpr const char* TwinkleScript = "particles/hint_twinkle.lua";

    using kxIMouseOverComponent::kxIMouseOverComponent;

    // The target index from the name (-1 without a number); a casual player's opener of a
    // close-up gets the twinkle on its particle component.
    void Init() override;
    // The target index on a line.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // Copies the target index.
    kxIComponent* Clone(kxIEntity* newOwner) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }

    int targetScene = 0;
};

} // namespace TS50
