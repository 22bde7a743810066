// The level cursor's choice of kind from the components of the entity under the pointer: later
// rows of the kind map win, navigation carries its direction, the misclick cursor stays.

#include "tests/game/entities/EntitiesTestSupport.h"

#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCHotComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/play/kxCCursor.h"
#include "game/play/kxCCursorManager.h"

using namespace TS50;

namespace
{

class CursorKinds : public entitiestest::FactoryTest
{
};

TEST_F(CursorKinds, TheLastMatchingRowWins)
{
    // Built from these component lists, the entities give: no components gives the default cursor,
    // lock with hint gives info, sub-scene with inventory gives collect, navigation with hint
    // gives info, roulette with hot gives investigate.
    const struct
    {
        std::vector<unsigned> components;
        int kind;
    } cases[] = {
        {{}, kxCCursorManager::kDefault},
        {{kxCLockComponent::StaticTypeId(), kxCHintComponent::StaticTypeId()},
         kxCCursorManager::kInfo},
        {{kxCSubSceneComponent::StaticTypeId(), kxCInventoryComponent::StaticTypeId()},
         kxCCursorManager::kCollect},
        {{kxCNavigationComponent::StaticTypeId(), kxCHintComponent::StaticTypeId()},
         kxCCursorManager::kInfo},
        {{kxCRouletteComponent::StaticTypeId(), kxCHotComponent::StaticTypeId()},
         kxCCursorManager::kInvestigate},
    };
    // One manager serves every case, and nothing resets it between cases.
    kxCCursorManager cursor;
    for (const auto& c : cases)
    {
        // The entity is freed at the end of each case.
        std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity(c.components));
        EXPECT_EQ(cursor.ChooseCursorKind(entity.get()), c.kind);
    }
}

TEST_F(CursorKinds, NavigationShowsItsDirectionAndTheMisclickCursorStays)
{
    kxCCursorManager cursor;
    std::unique_ptr<kxIEntity> arrow(gEntityFactory->CreateEntity(
        {kxCNavigationComponent::StaticTypeId(), kxCHintComponent::StaticTypeId()}));
    kxCNavigationComponent* navigation = nullptr;
    ASSERT_TRUE(GetComponent(arrow.get(), navigation));
    navigation->direction = kxCNavigationComponent::kWest;
    // Setting the cursor from an entity records the hovered entity and the mouse position, and
    // copies the navigation direction into the cursor.
    cursor.SetEntityCursor(arrow.get(), {10, 20});
    EXPECT_EQ(cursor.GetCurrentKind(), kxCCursorManager::kInfo);
    EXPECT_EQ(cursor.GetCursor()->GetDirection(), kxCNavigationComponent::kWest);
    EXPECT_EQ(cursor.GetHovered(), arrow.get());
    EXPECT_EQ(cursor.GetCursor()->GetMousePosition().x, 10);

    // The misclick kind is set straight on the cursor, with no direction.
    cursor.GetCursor()->SetKind(kxCCursorManager::kCrazy, kxCCursor::kNoDirection);
    // Going back to the default cursor clears the hovered entity and takes the new position, but
    // the misclick kind is kept.
    cursor.SetDefaultCursor({30, 40});
    EXPECT_EQ(cursor.GetCurrentKind(), kxCCursorManager::kCrazy);
    EXPECT_EQ(cursor.GetHovered(), nullptr);
    EXPECT_EQ(cursor.GetCursor()->GetMousePosition().y, 40);
}

} // namespace
