#pragma once

// The random choice of findable items. Candidates of one "name" (the same item drawn in several
// places) form a group and are chosen together; each scene shuffles its groups on the game's
// generator and makes as many findable as the find list has room for.

#include "core/platform/TString.h"

#include <vector>

namespace TS50
{

class kxIEntity;

// The find list's item rows; 12 until the HUD's list panel has counted them.
extern int gFindListRowCount;

// Candidates sharing a "name"; the members are not owned.
struct EntityGroup
{
    std::vector<kxIEntity*> members;
    TString name;
};

using EntityGroups = std::vector<EntityGroup>;
// A scene's entities in scene order; not owned.
using SceneEntities = std::vector<kxIEntity*>;

// Adds entity to the group of its "name", opening a new group at the end for a new name.
void GroupEntityByName(EntityGroups& groups, kxIEntity* entity);
// Every member with a random-selection component becomes findable.
void ApplyRandomSelectionGroup(const EntityGroup& group);
// The entity becomes scenery again; a collected one also loses its find-list component.
void ApplyRandomSelection(kxIEntity* entity);
// Appends entity when it is not in act, or, with collectedToo, when its first collectable is
// collected.
void CollectInactiveEntity(std::vector<kxIEntity*>& result, int act, bool collectedToo,
                           kxIEntity* entity);

// For i = 1 .. count-1, swaps group i with group NextRandom() mod (i + 1).
void ShuffleEntityGroups(EntityGroups& groups);

// The scene's inventory items, then its find-list items (an entity with both counts twice),
// less those out of act or already collected.
std::vector<kxIEntity*> GetListedItems(const SceneEntities& scene, int act);

// The choice of a fresh level: in each scene with candidates, the first groups after the
// shuffle become findable, as many as capacity leaves beside the groups listed already (a lone
// group with nothing listed always).
void ApplyRandomSelections(const std::vector<SceneEntities>& scenes, int capacity, int act);
// The choice for a new act: in each scene with candidates in act, those candidates become
// scenery and the groups are chosen again with room for capacity less the items listed.
// listEntries is what the HUD's find list holds (0 without a HUD; gFindListRowCount is then the
// room). True when the current scene's candidates were redone.
bool ApplyRandomSelectionsForAct(const std::vector<SceneEntities>& scenes, int act,
                                 int currentScene, int listEntries);

} // namespace TS50
