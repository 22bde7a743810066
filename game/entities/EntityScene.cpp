#include "game/entities/EntityScene.h"

#include "game/entities/kxIEntity.h"

namespace TS50
{

EntityScene::~EntityScene()
{
    for (kxIEntity* entity : entities)
        delete entity;
}

} // namespace TS50
