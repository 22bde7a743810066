/*
 * Gives an entity a particle effect from a script file. Init creates the sprite through the
 * particle manager, places it at the owner's sprite position and marks the component active. Init
 * does not put the sprite in the scene; Show does that, and only while active. PostLoad reruns
 * Init once Load has restored the flag and the path. AttachParticleIfPresent builds the script
 * path from the entity's name and attaches the component only when the file exists.
 */
#include "game/entities/kxCParticleComponent.h"

#include "game/entities/AttachFileComponent.h"
#include "game/entities/ItemNames.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIParticleSprite.h"
#include "game/framework/wrappers/kxCFileCV.h"

namespace TS50
{

void kxCParticleComponent::Init()
{
    // An empty or missing script returns early, leaving sprite and active as they were.
    if (scriptFile.IsEmpty() || !kxCFileCV::Exists(scriptFile, false))
        return;
    sprite = kxCParticleManager::Instance()->CreateParticleSprite(scriptFile);
    // Whatever the manager returned is kept in sprite, but only a valid sprite sets active.
    if (!sprite || !sprite->IsValid())
        return;
    kxCSpriteComponent* spriteComponent = nullptr;
    if (GetComponent(GetOwner(), spriteComponent))
        sprite->SetPosition(spriteComponent->position);
    active = true;
}

void kxCParticleComponent::Save(TString& text)
{
    WriteFlagAndFile(active, scriptFile, text);
}

bool kxCParticleComponent::Load(TString& text)
{
    return ReadFlagAndFile(text, active, scriptFile, "kxCParticleComponent");
}

kxIComponent* kxCParticleComponent::Clone(kxIEntity* newOwner)
{
    return new kxCParticleComponent(newOwner);
}

bool kxCParticleComponent::IsShown() const
{
    return sprite && sprite->IsInScene();
}

void kxCParticleComponent::Hide()
{
    if (sprite)
        sprite->RemoveFromScene();
}

void kxCParticleComponent::Show()
{
    // A component that never got active, for example after a failed Init, stays out of the scene.
    if (sprite && active)
        sprite->AddToScene();
}

void AttachParticleIfPresent(kxIEntity* entity, const TString& folder)
{
    TString base = GetEntityName(entity);
    // The name without its prefix chooses the file, so "PRE-lamp" and "XYZ-lamp" share a script.
    StripNamePrefix(base);
    const TString file = MakeParticleScriptPath(base, folder);
    if (!kxCFileCV::Exists(file, false))
        return;
    AttachFileComponent(entity, &kxCParticleComponent::scriptFile, file);
}

} // namespace TS50
