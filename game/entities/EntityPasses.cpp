/*
 * Per-entity passes that the entity manager runs over a scene's entities. Each pass sees the
 * entity only through its components: GetComponent fills a typed pointer and reports whether it
 * found one, and GetComponents lists every component of a class, whose entries are cast back.
 * Scene visibility goes through GetSceneComponents, which ShowEntityInScene filters and
 * ShowSceneComponents applies. The state checks read flags kept by collectable, boomerang,
 * sub-scene and animation components. The attach and detach functions add, insert or remove
 * components and so change what later passes see.
 */
#include "game/entities/EntityPasses.h"

#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRandomSelectionComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxIBoomerangComponent.h"
#include "game/entities/kxIComponentFactory.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIFindList.h"
#include "game/entities/kxIMouseOverComponent.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxISprite.h"

namespace TS50
{

namespace
{

// A sprite no more than this many pixels across beside other scene components only marks
// where they go.
constexpr unsigned kPlaceholderPixels = 2;

// The first entry of the entity's collectable list, or null when it has none; the static_cast
// relies on GetComponents<kxCCollectableComponent> listing only components of that class.
kxCCollectableComponent* FirstCollectable(const kxIEntity* entity)
{
    const std::vector<kxIComponent*> collectables = GetComponents<kxCCollectableComponent>(entity);
    return collectables.empty() ? nullptr
                                : static_cast<kxCCollectableComponent*>(collectables.front());
}

// True as soon as one listed collectable is marked collected; an entity with no collectable gives
// false.
bool AnyCollected(const kxIEntity* entity)
{
    for (kxIComponent* component : GetComponents<kxCCollectableComponent>(entity))
        if (static_cast<kxCCollectableComponent*>(component)->collected)
            return true;
    return false;
}

// Gives entity an act trigger (an existing one stays) with the act list.
void GiveActTrigger(kxIEntity* entity, const TString& actList)
{
    // dynamic_cast leaves trigger null when AddComponent returns nothing or a component of another
    // class, and then the entity is left as it is; actList is set after Init, so the list given
    // here is the one the trigger ends up holding.
    kxCActTriggerComponent* trigger = dynamic_cast<kxCActTriggerComponent*>(
        entity->AddComponent(kxCActTriggerComponent::StaticTypeId()));
    if (!trigger)
        return;
    trigger->Init();
    trigger->actList = actList;
}

} // namespace

// Copies GetComponents' list into typed pointers in the same order; empty when the entity has no
// scene component.
std::vector<kxISceneComponent*> GetSceneComponents(const kxIEntity* entity)
{
    std::vector<kxISceneComponent*> found;
    for (kxIComponent* component : GetComponents<kxISceneComponent>(entity))
        found.push_back(static_cast<kxISceneComponent*>(component));
    return found;
}

// Every scene component is shown or hidden alike, with no act, size or collected check;
// HideEntityFromScene is this with show false.
void ShowSceneComponents(kxIEntity* entity, bool show)
{
    for (kxISceneComponent* component : GetSceneComponents(entity))
    {
        if (show)
            component->Show();
        else
            component->Hide();
    }
}

void ShowEntityInScene(kxIEntity* entity, int act, kxCEntityManager* manager)
{
    const std::vector<kxISceneComponent*> components = GetSceneComponents(entity);
    // Any of these checks returns without touching the components: this function only ever shows,
    // so an entity that fails keeps whatever visibility it had.
    if (components.empty() || AnyCollected(entity) || !IsEntityInAct(entity, act))
        return;
    kxCAttributeComponent* attributes = nullptr;
    if (GetComponent(entity, attributes) && attributes->GetBoolAttribute("unLinked"))
        return;
    kxCSubSceneComponent* subScene = nullptr;
    // A close-up opener is skipped only when a manager is given and reports its sub-scene
    // inactive; with a null manager it is shown.
    if (GetComponent(entity, subScene) && manager && !manager->IsSubSceneActive(subScene))
        return;
    // Walks from the last component to the first, so with three components they are shown in the
    // order 2, 1, 0.
    for (size_t i = components.size(); i-- > 0;)
    {
        // The placeholder rule applies only with two or more scene components, so a lone sprite is
        // shown whatever its size. Among several, a sprite with no image or with width or height
        // not above kPlaceholderPixels is skipped: a 40x2 sprite is skipped, a 3x3 one is shown.
        if (components.size() >= 2)
        {
            kxCSpriteComponent* sprite = dynamic_cast<kxCSpriteComponent*>(components[i]);
            if (sprite && !(sprite->sprite && sprite->sprite->GetWidth() > kPlaceholderPixels &&
                            sprite->sprite->GetHeight() > kPlaceholderPixels))
                continue;
        }
        components[i]->Show();
    }
}

void HideEntityFromScene(kxIEntity* entity)
{
    ShowSceneComponents(entity, false);
}

// Returns the label of the first entity, in list order, that has an unsolved piece in act and
// whose "name" attribute starts with a family prefix. An unsolved piece whose name matches no
// prefix, or an entity without attributes (empty name), is passed over and the search goes on.
// Only each entity's first boomerang component is looked at.
TString MiniGameHelpLabel(const std::vector<kxIEntity*>& entities, int act)
{
    static const struct
    {
        const char* kind;
        const char* label;
    } kFamilies[] = {
        {"ROT-", "help-rotate"},  {"PRS-", "help-pairs"},       {"JIG-", "help-jigsaw"},
        {"FLP-", "help-flipsaw"}, {"JTD-", "help-jointhedots"}, {"DIF-", "help-differences"},
    };
    for (const kxIEntity* entity : entities)
    {
        const auto pieces = GetComponents<kxIBoomerangComponent>(entity);
        if (pieces.empty() || !IsEntityInAct(entity, act) ||
            static_cast<kxIBoomerangComponent*>(pieces.front())->IsSolved())
            continue;
        kxCAttributeComponent* attributes = nullptr;
        const TString name =
            GetComponent(entity, attributes) ? attributes->GetStringAttribute("name") : TString();
        // FindSubstring == 0 means the prefix stands at the very start: "JIG-box" gives
        // "help-jigsaw", "X-JIG-box" gives nothing.
        for (const auto& family : kFamilies)
            if (FindSubstring(name, family.kind) == 0)
                return family.label;
    }
    return TString();
}

// Solves only the first boomerang component of each entity, whatever its act; entities without one
// are passed over.
void SolveMiniGamePieces(const std::vector<kxIEntity*>& entities)
{
    for (kxIEntity* entity : entities)
    {
        const auto pieces = GetComponents<kxIBoomerangComponent>(entity);
        if (!pieces.empty())
            static_cast<kxIBoomerangComponent*>(pieces.front())->Solve();
    }
}

bool IsListedForAct(const kxIEntity* entity, int act)
{
    if (!IsEntityInAct(entity, act))
        return false;
    return entity->GetComponent(kxCCollectionListComponent::StaticTypeId()) != nullptr;
}

// For an entity in act, and on the find list when needsList is set, pending means any of: its
// collectable not collected, its first boomerang piece unsolved, or its animation still running.
// The collectable GetComponent finds decides; only when it finds none is the first listed
// collectable used.
bool IsEntityPending(bool needsList, int act, const kxIEntity* entity)
{
    if (!IsEntityInAct(entity, act))
        return false;
    if (needsList && !entity->GetComponent(kxCCollectionListComponent::StaticTypeId()))
        return false;
    kxCCollectableComponent* exact = nullptr;
    if (GetComponent(entity, exact))
    {
        if (!exact->collected)
            return true;
    }
    else if (kxCCollectableComponent* first = FirstCollectable(entity))
    {
        if (!first->collected)
            return true;
    }
    const std::vector<kxIComponent*> pieces = GetComponents<kxIBoomerangComponent>(entity);
    if (!pieces.empty() && !static_cast<kxIBoomerangComponent*>(pieces.front())->IsSolved())
        return true;
    // An animation counts only when its component is active, it has a sprite, the sprite is not on
    // the main timeline and it is playing.
    kxCAnimatingSpriteComponent* animation = nullptr;
    if (GetComponent(entity, animation) && animation->active && animation->sprite &&
        !animation->sprite->QueryMainTimeline() && animation->sprite->IsPlaying())
        return true;
    return false;
}

// Hint and navigation components make any in-act entity a hotspot. A close-up opener counts only
// if its target lies after sceneIndex and the manager reports the sub-scene active; from scene 2,
// an opener of scene 1 is no hotspot.
bool IsActiveHotspot(int sceneIndex, int act, kxCEntityManager* manager, const kxIEntity* entity)
{
    if (!IsEntityInAct(entity, act))
        return false;
    if (entity->GetComponent(kxCHintComponent::StaticTypeId()) ||
        entity->GetComponent(kxCNavigationComponent::StaticTypeId()))
        return true;
    kxCSubSceneComponent* subScene = nullptr;
    return GetComponent(entity, subScene) && subScene->targetScene != 0 &&
           subScene->targetScene > sceneIndex && manager->IsSubSceneActive(subScene);
}

// indices gains the opener's target scene once, in the order the entities are met. A target
// already listed, or an inactive sub-scene, leaves indices as it is; the duplicate check is a
// linear scan.
void CollectUnfinishedSubScene(std::vector<int>& indices, kxCEntityManager* manager,
                               const kxIEntity* entity)
{
    kxCSubSceneComponent* subScene = nullptr;
    if (!GetComponent(entity, subScene) || !manager->IsSubSceneActive(subScene))
        return;
    for (int index : indices)
        if (index == subScene->targetScene)
            return;
    indices.push_back(subScene->targetScene);
}

// The setting named after the entity decides alone when it is non-empty: a trigger only if it
// begins with "ACT", and no fall-through to the random list. An entity with no such setting and a
// random-selection component gets the act's list, e.g. key "randomListSUB3" for act 3.
void AttachActTriggers(kxCAttributeSet* settings, int act, kxIEntity* entity)
{
    if (!settings)
        return;
    const TString value = settings->GetString(GetEntityName(entity));
    if (value.IsNotEmpty())
    {
        if (value.Substring(0, 3) == "ACT")
            GiveActTrigger(entity, value);
        return;
    }
    if (!entity->GetComponent(kxCRandomSelectionComponent::StaticTypeId()))
        return;
    const TString list = settings->GetString(TString::Format("%s%d", "randomListSUB", act));
    if (list.IsNotEmpty())
        GiveActTrigger(entity, list);
}

// Both components are created before either is inserted, and each one the entity refuses is
// deleted here because it was never handed over. The sparkle is inserted even when the list
// component was refused. Init runs only after both insertions, and only on those that went in;
// then AddToFindList puts the entity on list.
void AttachCollectionList(kxIEntity* entity, kxIFindList* list, int act)
{
    if (entity->GetComponent(kxCCollectionListComponent::StaticTypeId()) ||
        !IsEntityInAct(entity, act) || !gComponentFactory)
        return;
    kxIComponent* listComponent =
        gComponentFactory->CreateComponent(entity, kxCCollectionListComponent::StaticTypeId());
    kxIComponent* sparkle =
        gComponentFactory->CreateComponent(entity, kxCMinigameSparkleComponent::StaticTypeId());
    if (listComponent &&
        !entity->InsertComponent(kxCCollectionListComponent::StaticTypeId(), listComponent))
    {
        delete listComponent;
        listComponent = nullptr;
    }
    if (sparkle && !entity->InsertComponent(kxCMinigameSparkleComponent::StaticTypeId(), sparkle))
    {
        delete sparkle;
        sparkle = nullptr;
    }
    if (listComponent)
    {
        listComponent->Init();
        static_cast<kxCCollectionListComponent*>(listComponent)->AddToFindList(list);
    }
    if (sparkle)
        sparkle->Init();
}

void AddToHudList(kxIEntity* entity, kxIFindList* list, int act)
{
    kxCCollectionListComponent* listComponent = nullptr;
    if (!IsEntityInAct(entity, act) || !GetComponent(entity, listComponent) ||
        GetComponents<kxCCollectableComponent>(entity).empty())
        return;
    // An item of every act was found before the first act could end: a later act's list
    // starts with its own items, not with the earlier finds struck off.
    kxCActTriggerComponent* trigger = nullptr;
    // e.g. in act 2, an entity with a collected item and no act trigger stays off the list, while
    // one with a trigger goes on.
    if (act > 1 && AnyCollected(entity) && !GetComponent(entity, trigger))
        return;
    listComponent->AddToFindList(list);
}

// Only an entity named exactly "ANM-sfx" that has an animating-sprite component is hidden; any
// other entity is untouched.
void HideSfxAnimation(kxIEntity* entity)
{
    kxCAnimatingSpriteComponent* animation = nullptr;
    if (GetEntityName(entity) == "ANM-sfx" && GetComponent(entity, animation))
        animation->Hide();
}

kxIComponent* DetachCollectionList(kxIEntity* entity)
{
    return entity->RemoveComponent(kxCCollectionListComponent::StaticTypeId());
}

kxIComponent* DetachParticleComponent(kxIEntity* entity)
{
    return entity->RemoveComponent(kxCParticleComponent::StaticTypeId());
}

// A collectable found by GetComponent decides alone, even when others in the list are collected;
// without it, any collected one in the list counts.
bool IsEntityCollected(const kxIEntity* entity)
{
    kxCCollectableComponent* exact = nullptr;
    if (GetComponent(entity, exact))
        return exact->collected;
    return AnyCollected(entity);
}

bool HasBoomerangComponent(const kxIEntity* entity)
{
    return !GetComponents<kxIBoomerangComponent>(entity).empty();
}

// The entity equal to excluded is never a hit, whatever its components; otherwise the first
// mouse-over component whose HitTest passes ends the search with true.
bool EntityUnderPoint(kxIEntity* entity, const TVec2i& point, int alphaThreshold,
                      const kxIEntity* excluded)
{
    if (entity == excluded)
        return false;
    for (kxIComponent* component : GetComponents<kxIMouseOverComponent>(entity))
        if (static_cast<kxIMouseOverComponent*>(component)->HitTest(point, alphaThreshold))
            return true;
    return false;
}

} // namespace TS50
