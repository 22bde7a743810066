#pragma once

// An animation file played on the entity, found next to the scene by the entity's name. It is
// shown only while active.

#include "game/entities/kxISceneComponent.h"

#include <memory>

namespace TS50
{

class kxIAnimatingSprite;

class kxCAnimatingSpriteComponent : public kxISceneComponent
{
    KX_COMPONENT_TYPE(kxCAnimatingSpriteComponent)

public:
    using kxISceneComponent::kxISceneComponent;

    // Makes the animated sprite at the owner's sprite position.
    void Init() override;
    // The active flag, then the animation file.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    void PostLoad() override { Init(); }
    // A new component; nothing is copied.
    kxIComponent* Clone(kxIEntity* newOwner) override;

    bool IsShown() const override;
    void Hide() override;
    void Show() override;

    bool active = false;
    std::shared_ptr<kxIAnimatingSprite> sprite;
    TString animationFile;
    // Where the lock's unlock left the animation; not saved.
    int rememberedX = 0;
    int rememberedY = 0;
    bool hasRememberedPosition = false;
};

// folder + name + ".xml" with every blank an underscore.
TString MakeAnimationFileName(const TString& name, const TString& folder);
// Gives the entity the animation named after it (without its prefix) when the folder holds one,
// else the one named after the last part of its name.
void AttachAnimationIfPresent(const TString& folder, kxIEntity* entity);

} // namespace TS50
