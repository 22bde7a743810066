#include "game/entities/kxCLockComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxIParticleSprite.h"
#include "game/framework/wrappers/kxCFileCV.h"

namespace TS50
{

namespace
{

// Plays the file on the owner's component of class T at the point: the component the owner has
// (a lock that carries an effect already plays the unlock effect there, since an entity holds
// one component of a type), or a new one from the component factory. Nothing when the file is
// missing.
template <class T>
T* PlayFileOn(kxIEntity* owner, TString T::*file, const TString& path, const TVec2i& at)
{
    if (!kxCFileCV::Exists(path, false))
        return nullptr;
    T* component = nullptr;
    if (!GetComponent(owner, component))
        component = static_cast<T*>(owner->AddComponent(T::StaticTypeId()));
    if (!component)
        return nullptr;
    component->Hide();
    component->active = true;
    component->*file = path;
    component->Init();
    component->Show();
    if (component->sprite)
        component->sprite->SetPosition(at);
    return component;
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

    kxCAnimatingSpriteComponent* animation =
        PlayFileOn(owner, &kxCAnimatingSpriteComponent::animationFile,
                   MakeAnimationFileName(lockName, folder), at);
    if (animation && !animation->hasRememberedPosition)
    {
        animation->rememberedX = at.x;
        animation->rememberedY = at.y;
        animation->hasRememberedPosition = true;
    }
    PlayFileOn(owner, &kxCParticleComponent::scriptFile, MakeSceneFxScriptPath(lockName), at);

    kxCInventoryComponent* inventory = nullptr;
    if (GetComponent(item, inventory))
        inventory->MarkUsed();
}

} // namespace TS50
