/*
 * Holds a scene's entity list and groups those entities by mini-game piece family. Each Collect
 * method appends one group to the caller's list, so the order of the calls fixes which index holds
 * which family.
 */
#include "game/entities/EntityScene.h"

#include "game/entities/kxCFlipsawComponent.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxIEntity.h"

namespace TS50
{

// Deletes every entity the scene holds; copying is deleted in the class, so no two scenes delete
// the same entity.
EntityScene::~EntityScene()
{
    for (kxIEntity* entity : entities)
        delete entity;
}

namespace
{

// A piece's family is any component of the class, subclasses included.
template <class T>
void CollectGroup(const std::vector<kxIEntity*>& entities, EntityScene::PieceGroups& groups)
{
    // The group is appended before the scan, so a family with no pieces still takes its place as
    // an empty group.
    std::vector<kxIEntity*>& group = groups.emplace_back();
    for (kxIEntity* entity : entities)
        if (!GetComponents<T>(entity).empty())
            group.push_back(entity);
}

} // namespace

void EntityScene::CollectRotateGroup(PieceGroups& groups) const
{
    CollectGroup<kxCRotateComponent>(entities, groups);
}

void EntityScene::CollectPairsGroup(PieceGroups& groups) const
{
    CollectGroup<kxCPairsComponent>(entities, groups);
}

void EntityScene::CollectSpotTheDiffGroup(PieceGroups& groups) const
{
    CollectGroup<kxCSpotTheDiffComponent>(entities, groups);
}

void EntityScene::CollectJigsawGroup(PieceGroups& groups) const
{
    CollectGroup<kxCJigsawComponent>(entities, groups);
}

void EntityScene::CollectJoinTheDotsGroup(PieceGroups& groups) const
{
    CollectGroup<kxCJoinTheDotsComponent>(entities, groups);
}

void EntityScene::CollectFlipsawGroup(PieceGroups& groups) const
{
    CollectGroup<kxCFlipsawComponent>(entities, groups);
}

} // namespace TS50
