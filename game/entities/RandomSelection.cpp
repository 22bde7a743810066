/*
 * Picks which random-selection candidates in each scene become findable. Each scene's candidates
 * are grouped by "name" through GroupEntityByName and shuffled. The first groups are then made
 * findable through ApplyRandomSelectionGroup, as many as the room left beside the items
 * GetListedItems counts. ApplyRandomSelections serves a fresh level. ApplyRandomSelectionsForAct
 * first turns the act's candidates back into scenery through ApplyRandomSelection, then chooses
 * again; it reads gFindListRowCount when no list size is given.
 */
#include "game/entities/RandomSelection.h"

#include "game/entities/EntityPasses.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCRandomSelectionComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/GameRandom.h"

#include <algorithm>

namespace TS50
{

// This is a global so other code can overwrite it; in this file only ApplyRandomSelectionsForAct
// reads it.
int gFindListRowCount = 12;

namespace
{

bool IsFirstCollectableCollected(const kxIEntity* entity)
{
    // Only the first collectable component is checked; an entity with none counts as not
    // collected.
    const std::vector<kxIComponent*> collectables = GetComponents<kxCCollectableComponent>(entity);
    return !collectables.empty() &&
           static_cast<kxCCollectableComponent*>(collectables.front())->collected;
}

template <class T> bool Has(const kxIEntity* entity)
{
    return entity->GetComponent(T::StaticTypeId()) != nullptr;
}

SceneEntities GetCandidates(const SceneEntities& scene)
{
    SceneEntities candidates;
    for (kxIEntity* entity : scene)
        if (Has<kxCRandomSelectionComponent>(entity))
            candidates.push_back(entity);
    return candidates;
}

EntityGroups GroupByName(const SceneEntities& entities)
{
    EntityGroups groups;
    for (kxIEntity* entity : entities)
        GroupEntityByName(groups, entity);
    return groups;
}

// The first n groups (n limited to the count) become findable.
void MakeGroupsFindable(const EntityGroups& groups, int n)
{
    // A negative n clamps to 0, so a list already fuller than capacity makes nothing findable; for
    // example, capacity 12 with 15 listed gives n = -3 and a count of 0.
    const size_t count = std::min(groups.size(), static_cast<size_t>(std::max(n, 0)));
    for (size_t i = 0; i < count; ++i)
        ApplyRandomSelectionGroup(groups[i]);
}

} // namespace

void GroupEntityByName(EntityGroups& groups, kxIEntity* entity)
{
    const TString name = GetEntityName(entity);
    // The linear search keeps groups in the order each name first appears; names A, B, A give
    // groups A{first, third} and B{second}, and only the shuffle reorders them.
    for (EntityGroup& group : groups)
        if (group.name == name)
        {
            group.members.push_back(entity);
            return;
        }
    groups.push_back(EntityGroup{{entity}, name});
}

void ApplyRandomSelectionGroup(const EntityGroup& group)
{
    for (kxIEntity* member : group.members)
        if (Has<kxCRandomSelectionComponent>(member))
            MakeFindable(member);
}

void ApplyRandomSelection(kxIEntity* entity)
{
    kxCRandomSelectionComponent* selection = nullptr;
    if (GetComponent(entity, selection))
        selection->MakeScenery();
    // DetachCollectionList hands the component back, and it is deleted here.
    if (IsFirstCollectableCollected(entity))
        delete DetachCollectionList(entity);
}

void CollectInactiveEntity(std::vector<kxIEntity*>& result, int act, bool collectedToo,
                           kxIEntity* entity)
{
    // When collectedToo is false, only membership in the act decides.
    if (!IsEntityInAct(entity, act) || (collectedToo && IsFirstCollectableCollected(entity)))
        result.push_back(entity);
}

void ShuffleEntityGroups(EntityGroups& groups)
{
    RandomShuffle(groups);
}

std::vector<kxIEntity*> GetListedItems(const SceneEntities& scene, int act)
{
    std::vector<kxIEntity*> inactive;
    for (kxIEntity* entity : scene)
        CollectInactiveEntity(inactive, act, true, entity);
    const auto isActive = [&inactive](const kxIEntity* entity)
    { return std::find(inactive.begin(), inactive.end(), entity) == inactive.end(); };

    std::vector<kxIEntity*> listed;
    for (kxIEntity* entity : scene)
        if (Has<kxCInventoryComponent>(entity) && isActive(entity))
            listed.push_back(entity);
    for (kxIEntity* entity : scene)
        if (Has<kxCCollectionListComponent>(entity) && isActive(entity))
            listed.push_back(entity);
    return listed;
}

void ApplyRandomSelections(const std::vector<SceneEntities>& scenes, int capacity, int act)
{
    for (const SceneEntities& scene : scenes)
    {
        const SceneEntities candidates = GetCandidates(scene);
        if (candidates.empty())
            continue;
        // Listed items are grouped by name before counting, so several entities drawn for one item
        // take only one row.
        const int listedGroups = static_cast<int>(GroupByName(GetListedItems(scene, act)).size());
        EntityGroups groups = GroupByName(candidates);
        ShuffleEntityGroups(groups);
        // A lone candidate group in a scene with nothing listed is made findable even when
        // capacity is 0 or less.
        if (groups.size() == 1 && listedGroups == 0)
            MakeGroupsFindable(groups, 1);
        else
            MakeGroupsFindable(groups, capacity - listedGroups);
    }
}

bool ApplyRandomSelectionsForAct(const std::vector<SceneEntities>& scenes, int act,
                                 int currentScene, int listEntries)
{
    bool redoneCurrent = false;
    for (size_t index = 0; index < scenes.size(); ++index)
    {
        const SceneEntities candidates = GetCandidates(scenes[index]);
        std::vector<kxIEntity*> active;
        for (kxIEntity* candidate : candidates)
            if (IsEntityInAct(candidate, act))
                active.push_back(candidate);
        if (active.empty())
            continue;
        for (kxIEntity* candidate : active)
            ApplyRandomSelection(candidate);
        const int capacity = listEntries > 0 ? listEntries : gFindListRowCount;
        // All candidates are grouped, not only the active ones, so candidates outside the act can
        // be chosen as well.
        EntityGroups groups = GroupByName(candidates);
        ShuffleEntityGroups(groups);
        // Unlike ApplyRandomSelections, listed items are counted one by one here, so two entities
        // of one name use two rows.
        const int listed = static_cast<int>(GetListedItems(scenes[index], act).size());
        MakeGroupsFindable(groups, capacity - listed);
        // Scenes without active candidates are skipped before this check, so they never set the
        // result.
        if (static_cast<int>(index) == currentScene)
            redoneCurrent = true;
    }
    return redoneCurrent;
}

} // namespace TS50
