#include "game/play/kxCTutorialManager.h"

#include "game/entities/EntityPasses.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/framework/TextHelpers.h"

namespace TS50
{

void kxCTutorialManager::SetUp(const std::vector<kxIEntity*>& entities)
{
    for (kxIEntity* entity : entities)
        if (FindSubstring(GetEntityName(entity), "TUT-") == 0)
            HideEntityFromScene(entity);
}

} // namespace TS50
