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
    explicit EntityScene(int32_t sceneIndex = 0) : index(sceneIndex) {}
    ~EntityScene();
    EntityScene(const EntityScene&) = delete;
    EntityScene& operator=(const EntityScene&) = delete;

    int32_t index;
    std::vector<kxIEntity*> entities;
};

} // namespace TS50
