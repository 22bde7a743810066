/*
 * Reads the close-up that a clicked entity opens from the number tagged in its name, and saves and
 * restores that index. For casual players it also turns on a twinkle script on the entity's
 * particle component.
 */
#include "game/entities/kxCSubSceneComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCProfileManager.h"

namespace TS50
{

void kxCSubSceneComponent::Init()
{
    TString name = GetEntityName(GetOwner());
    // SUBH is checked first because the tag SUB also matches the start of SUBH.
    targetScene = ExtractTaggedNumber(FindSubstring(name, "SUBH") >= 0 ? "SUBH" : "SUB", name);
    kxCParticleComponent* particle = nullptr;
    // A target of 0, a non-casual player or no particle component leaves the particle component
    // untouched.
    if (targetScene == 0 || !IsCasualModePlayer() || !GetComponent(GetOwner(), particle))
        return;
    particle->scriptFile = TwinkleScript;
    particle->active = true;
    // The particle component may have been set up before this one, without a script.
    if (!particle->sprite)
        particle->Init();
}

void kxCSubSceneComponent::Save(TString& text)
{
    text += TString::Format("%s%d\n", "", targetScene);
}

bool kxCSubSceneComponent::Load(TString& text)
{
    if (TakeInt("\n", text, targetScene))
        return true;
    LogBadSaveLines("kxCSubSceneComponent", "lacks its target scene line");
    return false;
}

kxIComponent* kxCSubSceneComponent::Clone(kxIEntity* newOwner)
{
    auto* clone = new kxCSubSceneComponent(newOwner);
    clone->targetScene = targetScene;
    return clone;
}

} // namespace TS50
