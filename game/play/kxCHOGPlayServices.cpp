#include "game/play/kxCHOGPlayServices.h"

#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCWebPageComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIFindList.h"
#include "game/framework/kxCPlatformCV.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/play/DialoguePanels.h"
#include "game/play/kxCHOGConversationPanel.h"
#include "game/play/kxCHOGHintManager.h"
#include "game/play/kxCHOGInventory.h"
#include "game/play/kxCHOGLevelController.h"
#include "game/play/kxCTutorialManager.h"

namespace TS50
{

kxILevelController* kxCHOGPlayServices::CreateLevelController(kxCEntityManager* manager)
{
    return new kxCHOGLevelController(manager);
}

kxIHintManager* kxCHOGPlayServices::CreateHintManager(kxCEntityManager* manager)
{
    return new kxCHOGHintManager(manager);
}

kxITutorialManager* kxCHOGPlayServices::CreateTutorialManager()
{
    return new kxCTutorialManager();
}

kxIInventory* kxCHOGPlayServices::CreateInventory(kxIHUD* hud)
{
    return new kxCHOGInventory(hud);
}

bool kxCHOGPlayServices::CollectOrHint(kxIEntity* entity, kxIFindList* list)
{
    if (!GetComponents<kxCCollectableComponent>(entity).empty())
    {
        if (!PlayCollectAnimation(entity))
            CollectEntity(entity, list);
        return true;
    }
    if (entity->GetComponent(kxCHintComponent::StaticTypeId()))
        kxCHintComponent::ShowHintFor(entity);
    return false;
}

void kxCHOGPlayServices::FinishEntityAnimation(bool& collected, int /*ms*/, kxIFindList* list,
                                               kxIEntity* entity)
{
    kxCAnimatingSpriteComponent* animation = nullptr;
    if (!GetComponent(entity, animation) || !animation->active || !animation->sprite ||
        animation->sprite->IsPlaying())
        return;
    animation->Hide();
    animation->active = false;
    collected = true;
    CollectEntity(entity, list);
}

void kxCHOGPlayServices::OnHintShown()
{
    if (gAudioManager)
        gAudioManager->Play("audio/sfx/hint.ogg", false, false, 0);
}

void kxCHOGPlayServices::CloseHintDialogue()
{
    TS50::CloseHintDialogue();
}

bool kxCHOGPlayServices::ConversationExists(const TString& id)
{
    return kxCHOGConversationPanel::ConversationExists(id);
}

void kxCHOGPlayServices::OpenConversation(const TString& id)
{
    TS50::OpenConversation(id);
}

void InstallPlayServices()
{
    static kxCHOGPlayServices services;
    SetPlayServices(&services);
    InstallHintDialogue();
}

bool PlayCollectAnimation(kxIEntity* entity)
{
    kxCAnimatingSpriteComponent* animation = nullptr;
    if (!GetComponent(entity, animation))
        return false;
    if (animation->IsShown())
        return true;
    animation->active = true;
    animation->Show();
    return true;
}

void CollectEntity(kxIEntity* entity, kxIFindList* list)
{
    kxCAttributeComponent* attributes = nullptr;
    const bool hasAttributes = GetComponent(entity, attributes);
    for (kxIComponent* component : GetComponents<kxCCollectableComponent>(entity))
    {
        auto* collectable = static_cast<kxCCollectableComponent*>(component);
        if (!collectable->collected)
        {
            collectable->collected = true;
            collectable->OnCollected();
        }
        kxCSpriteComponent* sprite = nullptr;
        if (GetComponent(entity, sprite) && !(hasAttributes && attributes->GetBoolAttribute("remain")))
            sprite->Hide();
        if (entity->GetComponent(kxCCollectionListComponent::StaticTypeId()) && hasAttributes)
        {
            if (list)
                list->MarkFound(attributes->GetStringAttribute("lzdName"));
            if (gCollectionListAction)
                (*gCollectionListAction)(entity);
        }
        if (entity->GetComponent(kxCBonusComponent::StaticTypeId()) && gBonusAction)
            (*gBonusAction)(entity);
        kxCWebPageComponent* webPage = nullptr;
        if (GetComponent(entity, webPage) && webPage->address.IsNotEmpty())
            if (kxIPlatform* platform = kxCPlatformCV::Instance())
                platform->OpenUrl(webPage->address);
    }
}

} // namespace TS50
