/*
 * Lists every component class of the game with its create function and registers each with the
 * component factory under the hash of its class name. The same table backs GetClassTable, so a
 * caller walking the classes sees exactly the registration order. The entity factory hashes the
 * class names in its kind rows with the same function, so a kind finds a component only when both
 * files spell the class name alike.
 */
#include "game/entities/kxCHOGComponentFactory.h"

#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCFlipsawComponent.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCHotComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRandomSelectionComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSkipComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxCTutorialComponent.h"
#include "game/entities/kxCWebPageComponent.h"

#include "core/platform/Log.h"
#include "game/framework/TextHelpers.h"

#include <iterator>

namespace TS50
{

namespace
{

// Row order is registration order and the order GetClassTable reports; the name string is what
// gets hashed into the type id, so renaming a row changes the id that every kind row naming that
// class must match.
const kxCHOGComponentFactory::SClassRow kClassRows[] = {
    {"kxCWebPageComponent", kxCWebPageComponent::Create},
    {"kxCBonusComponent", kxCBonusComponent::Create},
    {"kxCAttributeComponent", kxCAttributeComponent::Create},
    {"kxCActTriggerComponent", kxCActTriggerComponent::Create},
    {"kxCSpriteComponent", kxCSpriteComponent::Create},
    {"kxCCollectableComponent", kxCCollectableComponent::Create},
    {"kxCAnimatingSpriteComponent", kxCAnimatingSpriteComponent::Create},
    {"kxCCollectionListComponent", kxCCollectionListComponent::Create},
    {"kxCRandomSelectionComponent", kxCRandomSelectionComponent::Create},
    {"kxCSubSceneComponent", kxCSubSceneComponent::Create},
    {"kxCNavigationComponent", kxCNavigationComponent::Create},
    {"kxCInventoryComponent", kxCInventoryComponent::Create},
    {"kxCLockComponent", kxCLockComponent::Create},
    {"kxCHintComponent", kxCHintComponent::Create},
    {"kxCJigsawComponent", kxCJigsawComponent::Create},
    {"kxCFlipsawComponent", kxCFlipsawComponent::Create},
    {"kxCRotateComponent", kxCRotateComponent::Create},
    {"kxCParticleComponent", kxCParticleComponent::Create},
    {"kxCPairsComponent", kxCPairsComponent::Create},
    {"kxCSpotTheDiffComponent", kxCSpotTheDiffComponent::Create},
    {"kxCRouletteComponent", kxCRouletteComponent::Create},
    {"kxCTutorialComponent", kxCTutorialComponent::Create},
    {"kxCJoinTheDotsComponent", kxCJoinTheDotsComponent::Create},
    {"kxCHotComponent", kxCHotComponent::Create},
    {"kxCMinigameSparkleComponent", kxCMinigameSparkleComponent::Create},
    {"kxCSkipComponent", kxCSkipComponent::Create},
};

} // namespace

const kxCHOGComponentFactory::SClassRow* kxCHOGComponentFactory::GetClassTable(size_t& count)
{
    // std::size counts the rows at compile time, 26 here, so the count follows the table when rows
    // are added or removed.
    count = std::size(kClassRows);
    return kClassRows;
}

void kxCHOGComponentFactory::RegisterComponents()
{
    for (const SClassRow& row : kClassRows)
    {
        // The type id is HashString of the class name, e.g. the row "kxCSpriteComponent" registers
        // under HashString("kxCSpriteComponent"), the same id the entity factory puts in every
        // kind's list.
        Register(HashString(row.name), row.create);
        // Each class gets one log line, e.g. "registering : kxCFlipsawComponent", written after
        // that class is registered.
        DebugLog(TString::Format("registering : %s", row.name));
    }
}

} // namespace TS50
