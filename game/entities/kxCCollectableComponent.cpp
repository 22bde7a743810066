/*
 * Stores an entity's collected flag as one save line, and on collection plays the find sound for
 * entities that are also on the find list.
 */
#include "game/entities/kxCCollectableComponent.h"

#include "game/entities/SaveLines.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxIAudioManager.h"

namespace TS50
{

void kxCCollectableComponent::OnCollected()
{
    kxCCollectionListComponent* list = nullptr;
    // Both a collection list on the owner and an audio manager are needed; if either is missing,
    // collecting makes no sound.
    if (GetComponent(GetOwner(), list) && gAudioManager)
        gAudioManager->Play("audio/sfx/find.ogg", false, false, 0);
}

void kxCCollectableComponent::Save(TString& text)
{
    WriteBoolLine(collected, text);
}

bool kxCCollectableComponent::Load(TString& text)
{
    if (ReadBoolLine(text, collected))
        return true;
    // The log names the concrete type through GetTypeName.
    LogBadSaveLines(GetTypeName().c_str(), "lacks its collected line");
    return false;
}

kxIComponent* kxCCollectableComponent::Clone(kxIEntity* newOwner)
{
    return new kxCCollectableComponent(newOwner);
}

} // namespace TS50
