#include "game/entities/kxCLockComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxCFileCV.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxIParticleSprite.h"

namespace TS50
{

namespace
{

// The owner's component of class T, added through the component factory when it has none.
template <class T> T* GetOrAddComponent(kxIEntity* owner)
{
    T* component = nullptr;
    if (GetComponent(owner, component))
        return component;
    return static_cast<T*>(owner->AddComponent(T::StaticTypeId()));
}

TVec2i SpritePosition(const kxIEntity* owner)
{
    kxCSpriteComponent* sprite = nullptr;
    return GetComponent(owner, sprite) ? sprite->position : TVec2i();
}

} // namespace

bool kxCLockComponent::AcceptsItem(kxIEntity* item)
{
    kxCInventoryComponent* inventory = nullptr;
    if (!GetComponent(item, inventory))
        return false;
    const bool assembled = inventory->partCount != -1 && inventory->partCount != 0;
    if (assembled && inventory->partsHeld != inventory->partCount)
        return false;
    return CanUseItemOn(GetOwner(), item);
}

void kxCLockComponent::Unlock(kxIEntity* item)
{
    kxIEntity* owner = GetOwner();
    UseItemOn(item, owner);
    const TString name = GetEntityName(owner);
    const int lastDash = FindLast(name, "-");
    const TString lockName = lastDash >= 0 ? name.Substring(lastDash + 1) : name;
    kxCAttributeComponent* attributes = nullptr;
    const TString folder =
        GetComponent(owner, attributes) ? attributes->GetStringAttribute("folder") : TString();
    const TVec2i at = SpritePosition(owner);

    const TString animationFile = MakeAnimationFileName(lockName, folder);
    kxCAnimatingSpriteComponent* animation = nullptr;
    if (kxCFileCV::Exists(animationFile, false) &&
        (animation = GetOrAddComponent<kxCAnimatingSpriteComponent>(owner)))
    {
        animation->Hide();
        animation->active = true;
        animation->animationFile = animationFile;
        animation->Init();
        animation->Show();
        if (animation->sprite)
            animation->sprite->SetPosition(at);
        if (!animation->hasRememberedPosition)
        {
            animation->rememberedX = at.x;
            animation->rememberedY = at.y;
            animation->hasRememberedPosition = true;
        }
    }

    // A lock that already carries an effect plays the unlock effect on it rather than on a
    // second component of the same type, which the entity could not hold.
    const TString particleFile = MakeSceneFxScriptPath(lockName);
    kxCParticleComponent* particle = nullptr;
    if (kxCFileCV::Exists(particleFile, false) &&
        (particle = GetOrAddComponent<kxCParticleComponent>(owner)))
    {
        particle->Hide();
        particle->active = true;
        particle->scriptFile = particleFile;
        particle->Init();
        particle->Show();
        if (particle->sprite)
            particle->sprite->SetPosition(at);
    }

    kxCInventoryComponent* inventory = nullptr;
    if (GetComponent(item, inventory))
        inventory->MarkUsed();
}

} // namespace TS50
