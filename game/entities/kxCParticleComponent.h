#pragma once

// A particle effect on the entity, from a script found next to the scene by the entity's name.
// It is shown only while active, which a successful Init makes it.

#include "game/entities/kxISceneComponent.h"

#include <memory>

namespace TS50
{

class kxIParticleSprite;

class kxCParticleComponent : public kxISceneComponent
{
    KX_COMPONENT_TYPE(kxCParticleComponent)

public:
    using kxISceneComponent::kxISceneComponent;

    // Starts the script's effect at the owner's sprite position when the script exists.
    void Init() override;
    // The active flag, then the script file.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    void PostLoad() override { Init(); }
    // A new component; nothing is copied.
    kxIComponent* Clone(kxIEntity* newOwner) override;

    bool IsShown() const override;
    void Hide() override;
    void Show() override;

    bool active = false;
    std::shared_ptr<kxIParticleSprite> sprite;
    TString scriptFile;
};

// Gives the entity the particle script named after it (without its prefix) when the folder holds
// one.
void AttachParticleIfPresent(kxIEntity* entity, const TString& folder);

} // namespace TS50
