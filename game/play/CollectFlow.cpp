/*
 * Carries out the click-to-collect chain. CollectOrHint chooses between collecting and hinting,
 * and PlayCollectAnimation hands the collection to an animation. FinishEntityAnimation, called for
 * each entity in a later pass, collects the entity once that animation has stopped. CollectEntity
 * then runs each effect of the collection. The story-or-chat lookup builds its string-table keys
 * from the entity's name with its prefix stripped.
 */
#include "game/play/CollectFlow.h"

#include "game/entities/ItemNames.h"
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
#include "game/entities/kxIPlayServices.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

namespace TS50
{

bool CollectOrHint(kxIEntity* entity, kxIFindList* list)
{
    if (!entity)
        return false;
    // Any collectable component makes the entity findable. With an animation, the collection waits
    // for FinishEntityAnimation; without one, it happens now.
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

bool PlayCollectAnimation(kxIEntity* entity)
{
    kxCAnimatingSpriteComponent* animation = nullptr;
    if (!GetComponent(entity, animation))
        return false;
    // A second click while the animation plays neither restarts it nor collects twice.
    if (animation->IsShown())
        return true;
    // FinishEntityAnimation checks this flag, so only an animation started here leads to
    // collection.
    animation->active = true;
    animation->Show();
    return true;
}

void FinishEntityAnimation(CollectPassState& state, kxIEntity* entity)
{
    kxCAnimatingSpriteComponent* animation = nullptr;
    // Returns while the animation still plays, so the collection happens in the first pass after
    // it stops. Clearing active below makes later passes skip the entity.
    if (!GetComponent(entity, animation) || !animation->active || !animation->sprite ||
        animation->sprite->IsPlaying())
        return;
    animation->Hide();
    animation->active = false;
    state.collected = true;
    CollectEntity(entity, state.list);
}

void CollectEntity(kxIEntity* entity, kxIFindList* list)
{
    kxCAttributeComponent* attributes = nullptr;
    const bool hasAttributes = GetComponent(entity, attributes);
    // Each collectable component runs the whole loop body. Only OnCollected is guarded by its
    // flag, so it fires at most once per component, even across repeated calls.
    for (kxIComponent* component : GetComponents<kxCCollectableComponent>(entity))
    {
        auto* collectable = static_cast<kxCCollectableComponent*>(component);
        if (!collectable->collected)
        {
            collectable->collected = true;
            collectable->OnCollected();
        }
        kxCSpriteComponent* sprite = nullptr;
        if (GetComponent(entity, sprite) &&
            !(hasAttributes && attributes->GetBoolAttribute("remain")))
            sprite->Hide();
        // Strike-off and the collection-list action need both the list component and the
        // attributes, whose "lzdName" names the item on the find list.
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
        ShowStoryOrChat(entity);
    }
}

void ShowStoryOrChat(kxIEntity* entity)
{
    TString name = GetEntityName(entity);
    StripNamePrefix(name);
    if (!ShowStory(name))
        OpenChat(name);
}

TString StoryPictureFor(const TString& name)
{
    // Example: "old key" gives "inventoryIcons/old keyB.png", then "inventoryIcons/old_keyB.png".
    TString picture = TString("inventoryIcons/") + name + "B" + ".png";
    picture.Replace(" ", "_", TSearchFlags(kSearchAll));
    return picture;
}

bool ShowStory(const TString& name)
{
    if (!gStringTable)
        return false;
    const TString text = gStringTable->GetString(TString::Format("story-%s", name.CStr()));
    // A result equal to the missing-string marker counts as no story, so the caller falls back to
    // a conversation.
    if (text == GetMissingStringMarker())
        return false;
    GetPlayServices()->ShowStoryPanel(text, StoryPictureFor(name));
    return true;
}

void OpenChat(const TString& name)
{
    const TString id = TString::Format("%s%s", "chat-", name.CStr());
    kxIPlayServices* services = GetPlayServices();
    if (services->ConversationExists(id))
        services->OpenConversation(id);
}

} // namespace TS50
