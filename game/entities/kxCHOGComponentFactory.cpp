#include "game/entities/kxCHOGComponentFactory.h"

#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCFlipsawComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxCSpriteComponent.h"

#include "game/framework/TextHelpers.h"

#include <cstdio>
#include <iterator>

namespace TS50
{

namespace
{

// The rows without a creator are the level's navigation, act, hint, lock and marker components;
// they are registered here once they exist.
const kxCHOGComponentFactory::SClassRow kClassRows[] = {
    {"kxCWebPageComponent", nullptr},
    {"kxCBonusComponent", kxCBonusComponent::Create},
    {"kxCAttributeComponent", kxCAttributeComponent::Create},
    {"kxCActTriggerComponent", nullptr},
    {"kxCSpriteComponent", kxCSpriteComponent::Create},
    {"kxCCollectableComponent", kxCCollectableComponent::Create},
    {"kxCAnimatingSpriteComponent", kxCAnimatingSpriteComponent::Create},
    {"kxCCollectionListComponent", kxCCollectionListComponent::Create},
    {"kxCRandomSelectionComponent", nullptr},
    {"kxCSubSceneComponent", nullptr},
    {"kxCNavigationComponent", nullptr},
    {"kxCInventoryComponent", kxCInventoryComponent::Create},
    {"kxCLockComponent", nullptr},
    {"kxCHintComponent", nullptr},
    {"kxCJigsawComponent", kxCJigsawComponent::Create},
    {"kxCFlipsawComponent", kxCFlipsawComponent::Create},
    {"kxCRotateComponent", kxCRotateComponent::Create},
    {"kxCParticleComponent", kxCParticleComponent::Create},
    {"kxCPairsComponent", kxCPairsComponent::Create},
    {"kxCSpotTheDiffComponent", kxCSpotTheDiffComponent::Create},
    {"kxCRouletteComponent", kxCRouletteComponent::Create},
    {"kxCTutorialComponent", nullptr},
    {"kxCJoinTheDotsComponent", kxCJoinTheDotsComponent::Create},
    {"kxCHotComponent", nullptr},
    {"kxCMinigameSparkleComponent", kxCMinigameSparkleComponent::Create},
    {"kxCSkipComponent", nullptr},
};

} // namespace

const kxCHOGComponentFactory::SClassRow* kxCHOGComponentFactory::GetClassTable(size_t& count)
{
    count = std::size(kClassRows);
    return kClassRows;
}

void kxCHOGComponentFactory::RegisterComponents()
{
    for (const SClassRow& row : kClassRows)
    {
        if (!row.create)
            continue;
        Register(HashString(row.name), row.create);
        std::fprintf(stderr, "registering : %s\n", row.name);
    }
}

} // namespace TS50
