#include "game/entities/kxCHOGComponentFactory.h"

#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"

#include "game/framework/TextHelpers.h"

#include <cstdio>
#include <iterator>

namespace TS50
{

namespace
{

// The rows without a creator are the level's navigation, act, hint, lock and marker components
// and the mini-game pieces; they are registered here once they exist.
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
    {"kxCJigsawComponent", nullptr},
    {"kxCFlipsawComponent", nullptr},
    {"kxCRotateComponent", nullptr},
    {"kxCParticleComponent", kxCParticleComponent::Create},
    {"kxCPairsComponent", nullptr},
    {"kxCSpotTheDiffComponent", nullptr},
    {"kxCRouletteComponent", kxCRouletteComponent::Create},
    {"kxCTutorialComponent", nullptr},
    {"kxCJoinTheDotsComponent", nullptr},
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
