#pragma once

// One scene of a level: index 0 is the main picture, every further scene a close-up. The
// entities are in creation order, which is the drawing and hit-test order (later ones lie on
// top); the first is the scene's background. The scene owns its entities.

#include <cstdint>
#include <vector>

namespace TS50
{

class kxIEntity;

struct EntityScene
{
    using PieceGroups = std::vector<std::vector<kxIEntity*>>;

    explicit EntityScene(int32_t sceneIndex = 0) : index(sceneIndex) {}
    ~EntityScene();
    EntityScene(const EntityScene&) = delete;
    EntityScene& operator=(const EntityScene&) = delete;

    // Each appends one group of the scene's entities (in scene order) that have a piece of the
    // family, also when there is none.
    void CollectRotateGroup(PieceGroups& groups) const;
    void CollectPairsGroup(PieceGroups& groups) const;
    void CollectSpotTheDiffGroup(PieceGroups& groups) const;
    void CollectJigsawGroup(PieceGroups& groups) const;
    void CollectJoinTheDotsGroup(PieceGroups& groups) const;
    void CollectFlipsawGroup(PieceGroups& groups) const;

    int32_t index;
    std::vector<kxIEntity*> entities;
};

} // namespace TS50
