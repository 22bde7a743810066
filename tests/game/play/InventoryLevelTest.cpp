// The inventory inside a level window: leaving a level while items wait to be handed over
// keeps them, and the level, in the profile without showing any of them.
#include "tests/game/entities/LevelTestSupport.h"

#include "game/entities/EntityBlocks.h"
#include "game/entities/EntityScene.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxIPlayServices.h"
#include "game/play/kxCHOGPlayServices.h"

using namespace TS50;

namespace
{

class InventoryLevel : public leveltest::LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        InstallPlayServices();
    }
    void TearDown() override
    {
        LevelTest::TearDown();
        SetPlayServices(nullptr);
    }
};

TEST_F(InventoryLevel, LeavingWithAPendingItemOfTheSceneSavesItAndShowsNothing)
{
    kxCUserSettings* player = MakePlayer();
    Write("assets/levels/garden.txt", "music = m.ogg\n");
    Open("levels/garden.txt");
    kxCEntityManager* manager = mLevel->GetEntityManager();
    manager->AddEntity("INV-key", 0, 0);
    kxIEntity* key = manager->GetScenes().back()->entities.back();
    kxCAttributeComponent* attributes = nullptr;
    ASSERT_TRUE(GetComponent(key, attributes));
    attributes->AddStringAttribute("name", "INV-key", true);
    TString pending;
    SaveEntity(key, pending);
    ASSERT_TRUE(manager->GetInventory()->LoadPendingItems(pending));

    Leave();
    EXPECT_EQ(gWindowManager->FindWindow("CollectInventoryWindow"), nullptr);
    EXPECT_FALSE(player->GetString("levels/garden.txt").IsEmpty());
    EXPECT_EQ(player->GetString("pendInvData"), pending);
}

} // namespace
