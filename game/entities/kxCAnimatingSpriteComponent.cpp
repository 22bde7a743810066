/*
 * Gives an entity an animated sprite and saves its active flag and animation file.
 * AttachAnimationIfPresent picks the file from the entity's name and a folder. Init creates the
 * sprite at the owner's sprite position, and PostLoad runs Init again so that loaded components
 * get their sprite. Show adds the sprite to the scene only while active is set; Hide removes it
 * only when it is there.
 */
#include "game/entities/kxCAnimatingSpriteComponent.h"

#include "game/entities/AttachFileComponent.h"
#include "game/entities/ItemNames.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

void kxCAnimatingSpriteComponent::Init()
{
    // A tutorial marker may have no animation: an empty name would only fail to load.
    if (animationFile.IsEmpty())
        return;
    // No sprite is created while the animation file is empty; a failed creation leaves sprite
    // null, and IsShown and Show check for that.
    sprite = kxCPlatformCV::CreateAnimatingSprite(animationFile, 0);
    kxCSpriteComponent* spriteComponent = nullptr;
    // Without a sprite component on the owner, the sprite keeps the position it was created at.
    if (sprite && GetComponent(GetOwner(), spriteComponent))
        sprite->SetPosition(spriteComponent->position);
}

void kxCAnimatingSpriteComponent::Save(TString& text)
{
    WriteFlagAndFile(active, animationFile, text);
}

bool kxCAnimatingSpriteComponent::Load(TString& text)
{
    return ReadFlagAndFile(text, active, animationFile, "kxCAnimatingSpriteComponent");
}

kxIComponent* kxCAnimatingSpriteComponent::Clone(kxIEntity* newOwner)
{
    return new kxCAnimatingSpriteComponent(newOwner);
}

bool kxCAnimatingSpriteComponent::IsShown() const
{
    return sprite && sprite->IsInScene();
}

void kxCAnimatingSpriteComponent::Hide()
{
    if (IsShown())
        sprite->RemoveFromScene();
}

void kxCAnimatingSpriteComponent::Show()
{
    // An inactive component stays out of the scene even when it has a sprite.
    if (sprite && active)
        sprite->AddToScene();
}

TString MakeAnimationFileName(const TString& name, const TString& folder)
{
    TString file = folder + name + ".xml";
    // The replacement runs over the folder too, because it is done after joining: name "Old Key"
    // in folder "anims/" gives "anims/Old_Key.xml".
    ReplaceAll(file, " ", "_");
    return file;
}

void AttachAnimationIfPresent(const TString& folder, kxIEntity* entity)
{
    TString base = GetEntityName(entity);
    StripNamePrefix(base);
    TString file = MakeAnimationFileName(base, folder);
    if (!kxCFileCV::Exists(file, false))
    {
        const int lastDash = FindLast(base, "-");
        // The fallback keeps blanks: "hall-Old Key" tries "anims/Old Key.xml". With no "-" in the
        // name, the fallback is the bare base name, with no folder and no ".xml".
        file = lastDash >= 0 ? folder + base.Substring(lastDash + 1) + ".xml" : base;
    }
    if (!kxCFileCV::Exists(file, false))
        return;
    // Hands AttachFileComponent the found file together with a pointer to the animationFile
    // member.
    AttachFileComponent(entity, &kxCAnimatingSpriteComponent::animationFile, file);
}

} // namespace TS50
