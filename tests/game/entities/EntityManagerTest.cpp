// The entity manager on levels built in code: names, acts and conversations, which scene stays
// drawn behind a close-up, the frame's completion steps, and the order in which a click is
// offered to the tutorial, the mini-game, close-ups, navigation, locks and collecting.

#include "tests/game/entities/EntityManagerTestSupport.h"

#include "game/entities/CollectTrail.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/framework/kxCAttributeSet.h"

#include <algorithm>

using namespace TS50;
using entitiestest::Log;

namespace
{

// Lines compare whole, so a line that only contains the text does not count.
bool Contains(const Log& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

class EntityManager : public entitiestest::ManagerTest
{
};

// In these cases the part from the first dash on decides. NAVN-door matches PCK-door, and REQ-a-b
// matches INV-a-b. A dashless name does not match a dashed entity (door vs PCK-door), while the
// vase/lamp case expects two dashless names to match.
TEST_F(EntityManager, NamesMatchWholeOrFromTheirFirstDash)
{
    const struct
    {
        const char* name;
        const char* entity;
        bool matches;
    } cases[] = {
        {"PCK-door", "PCK-door", true}, {"NAVN-door", "PCK-door", true},
        {"vase", "lamp", true},         {"PCK-door", "PCK-lamp", false},
        {"door", "PCK-door", false},    {"REQ-a-b", "INV-a-b", true},
    };
    MakeManager();
    for (const auto& c : cases)
    {
        // Each case adds a fresh entity to the same scene 0, and only that entity is compared.
        kxIEntity* entity = Add(0, c.entity);
        EXPECT_EQ(kxCEntityManager::EntityNameMatches(c.name, entity), c.matches)
            << c.name << " / " << c.entity;
    }
}

TEST_F(EntityManager, ConversationsAreNamedAfterTheLevelAndTheAct)
{
    // The folder and ".txt" are dropped. Act 1 has no prefix, while act 3 prefixes "ACT3-", and
    // the pre form ends in "-pre".
    EXPECT_EQ(kxCEntityManager::PreConversationId("levels/hall.txt", 1), "hall-pre");
    EXPECT_EQ(kxCEntityManager::PreConversationId("levels/hall.txt", 3), "ACT3-hall-pre");
    // The dot in the folder "a.b" is not taken as the extension, and the post form has no suffix.
    EXPECT_EQ(kxCEntityManager::PostConversationId("levels/a.b/hall.txt", 1), "hall");

    // The plain post-conversation wins over its "-post" form; without either nothing opens.
    const struct
    {
        std::vector<std::string> known;
        const char* opened;
    } cases[] = {
        {{"ACT3-hall", "ACT3-hall-post"}, "conversation ACT3-hall"},
        {{"ACT3-hall-post"}, "conversation ACT3-hall-post"},
        {{}, nullptr},
    };
    // Each case rebuilds the manager at act 3 so ids carry "ACT3-". The log is cleared first, so
    // only the opened conversation is compared.
    for (const auto& c : cases)
    {
        services.log.clear();
        services.conversations = c.known;
        MakeManager(3);
        manager->StartPostConversation();
        if (c.opened)
            EXPECT_EQ(services.log, Log{c.opened});
        else
            EXPECT_TRUE(services.log.empty());
    }

    // This part reuses the act-3 manager left by the last case.
    services.conversations = {"ACT3-hall-pre"};
    services.log.clear();
    manager->StartPreConversation();
    EXPECT_EQ(services.log, Log{"conversation ACT3-hall-pre"});
}

TEST_F(EntityManager, NextLevelJumpsAreReadForActs0To29)
{
    kxCAttributeSet settings;
    settings.Set("ACT0NextLev", "levels/first.txt");
    settings.Set("ACT29NextLev", "levels/last.txt");
    settings.Set("ACT30NextLev", "levels/beyond.txt");
    // SetUpFreshLevel reads the ACTnNextLev settings into the level variables. Of the three keys
    // only two are in range, and ACT30 is ignored.
    MakeManager(1, nullptr, &settings);
    manager->SetUpFreshLevel();
    const auto& variables = manager->GetLevelVariables();
    EXPECT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables.at("ACT29NextLev"), "levels/last.txt");
    EXPECT_EQ(variables.count("ACT30NextLev"), 0u);
}

// In these cases a close-up background 768 high hides the main scene whatever its width (1024 or
// 800), and any shorter one keeps it. Scene 0 itself always counts as keeping.
TEST_F(EntityManager, OnlyAFullScreenCloseUpHidesTheMainScene)
{
    const struct
    {
        int width;
        int height;
        bool keeps;
    } cases[] = {{1024, 600, true},
                 {1024, 768, false},
                 {800, 768, false},
                 {640, 480, true},
                 {800, 600, true}};
    for (const auto& c : cases)
    {
        // The manager is rebuilt per case so scene 1 holds only this case's background.
        MakeManager();
        Add(0, "Background", 512, 384, 1024, 768);
        Add(1, "Background", 512, 384, c.width, c.height);
        EXPECT_EQ(kxCEntityManager::KeepsMainSceneVisible(1, manager->GetScenes()[1].get()),
                  c.keeps)
            << c.width << "x" << c.height;
        EXPECT_TRUE(kxCEntityManager::KeepsMainSceneVisible(0, manager->GetScenes()[0].get()));
    }
}

TEST_F(EntityManager, EnteringACloseUpShowsItAndTheMainSceneBehindIt)
{
    MakeManager();
    kxIEntity* main = Add(0, "Background", 512, 384, 1024, 768);
    kxIEntity* opener = Add(0, "SUB1-chest", 300, 300);
    kxIEntity* closeUp = Add(1, "Background", 512, 384, 640, 480);
    kxIEntity* item = Add(1, "REQ-ring", 500, 400);
    kxCSubSceneComponent* subScene = nullptr;
    // The "SUB1-" prefix gives the entity a sub-scene component aimed at scene 1.
    ASSERT_TRUE(GetComponent(opener, subScene));
    ASSERT_EQ(subScene->targetScene, 1);

    // Entering places only scene 0's sprites. The close-up's ring stays out until the close-up
    // opens.
    manager->EnterScene();
    EXPECT_TRUE(Sprite(main)->inScene);
    EXPECT_TRUE(Sprite(opener)->inScene);
    EXPECT_FALSE(Sprite(item)->inScene);

    // A click on the chest switches to scene 1. Its 640 x 480 background keeps the main scene
    // drawn behind it.
    manager->OnMouseUp({300, 300});
    EXPECT_EQ(manager->GetCurrentSceneIndex(), 1);
    EXPECT_TRUE(Sprite(main)->inScene);
    EXPECT_TRUE(Sprite(closeUp)->inScene);
    EXPECT_TRUE(Sprite(item)->inScene);
}

TEST_F(EntityManager, EnteringASceneListsItsItemsOnceAndItsInventoryItemsBehind)
{
    entitiestest::THUD hud;
    MakeManager(1, &hud);
    Add(0, "Background", 512, 384, 1024, 768);
    Add(0, "INV-old_key", 50, 50);
    Add(0, "REQ-cup", 100, 100);
    Add(0, "REQ-lamp", 200, 200);
    manager->EnterScene();
    // Each item is listed once. The inventory item loses its "INV-" prefix, has its underscore
    // shown as a space, and comes after the REQ items.
    EXPECT_EQ(hud.list.rows, (std::vector<std::string>{"cup", "lamp", "old key"}));
    manager.reset(); // before the HUD it was given
}

TEST_F(EntityManager, ALaterActListsItsOwnItemsNotTheFirstActsFinds)
{
    entitiestest::THUD hud;
    MakeManager(2, &hud);
    Add(0, "Background", 512, 384, 1024, 768);
    kxIEntity* cup = Add(0, "REQ-cup", 100, 100);
    kxIEntity* vase = Add(0, "REQ-ACT2-vase", 300, 300);
    kxIEntity* book = Add(0, "REQ-ACT2-book", 400, 400);
    // The act trigger's act list "2" ties the vase and the book to act 2, and the cup has no
    // trigger.
    for (kxIEntity* second : {vase, book})
        static_cast<kxCActTriggerComponent*>(
            second->AddComponent(kxCActTriggerComponent::StaticTypeId()))
            ->actList = "2";
    // Every collectable component of the cup and the book is marked found before entering.
    for (kxIEntity* found : {cup, book})
        for (kxIComponent* component : GetComponents<kxCCollectableComponent>(found))
            static_cast<kxCCollectableComponent*>(component)->collected = true;
    manager->EnterScene();
    // The cup, of every act, was found in the first; the book was found in this one.
    EXPECT_EQ(hud.list.rows, (std::vector<std::string>{"vase", "book"}));
    EXPECT_EQ(hud.list.found, std::vector<std::string>{"book"});
    manager.reset();
}

TEST_F(EntityManager, ALevelWithoutScenesCompletesOnItsFirstFrame)
{
    MakeManager();
    // With no scene at all, the first update already asks the controller to begin completion.
    manager->Update(16);
    EXPECT_TRUE(Contains(services.log, "begin completion"));
}

TEST_F(EntityManager, ALoneEntityOrASkipEntityStartsAtThePostConversation)
{
    // The null case leaves the background as the scene's only entity. The other adds an item plus
    // a "SKP-" entity, and both should skip to the post-conversation.
    for (const char* second : {static_cast<const char*>(nullptr), "SKP-door"})
    {
        MakeManager();
        Add(0, "Background", 512, 384, 1024, 768);
        if (second)
        {
            Add(0, "REQ-ring");
            Add(0, second);
        }
        manager->CheckSkipScene();
        EXPECT_FALSE(manager->GetPlayFinale());
        EXPECT_TRUE(manager->IsSceneComplete());
        EXPECT_EQ(manager->GetLevelController()->GetCompletionState(),
                  kxILevelController::kPostConversation);
    }
    // With a plain item and no skip entity, the scene is left to play and the finale is set.
    MakeManager();
    Add(0, "Background", 512, 384, 1024, 768);
    Add(0, "REQ-ring");
    manager->CheckSkipScene();
    EXPECT_TRUE(manager->GetPlayFinale());
    EXPECT_FALSE(manager->IsSceneComplete());
}

TEST_F(EntityManager, CompletionWaitsForCollectedItemsToFade)
{
    MakeManager();
    Add(0, "Background", 512, 384, 1024, 768);
    kxIEntity* ring = Add(0, "REQ-ring", 500, 400);
    manager->EnterScene();
    manager->OnMouseUp({500, 400});
    ASSERT_TRUE(Contains(services.log, "collect REQ-ring"));
    // The click left one collect trail, and completion waits on it.
    ASSERT_EQ(manager->GetCollectTrails().size(), 1u);

    // The recording collect step does not mark the ring; the scene is marked done by hand.
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(ring, collectable));
    collectable->collected = true;
    manager->SetSceneComplete(true);
    // After 1000 ms the trail is still there, so completion has not begun.
    manager->Update(1000);
    EXPECT_TRUE(manager->IsSceneComplete());
    EXPECT_FALSE(Contains(services.log, "begin completion"));
    // By 1800 ms in all the trail has gone and completion begins, so it lasts more than 1000 and
    // at most 1800 ms.
    manager->Update(800);
    EXPECT_TRUE(manager->GetCollectTrails().empty());
    EXPECT_TRUE(Contains(services.log, "begin completion"));
}

TEST_F(EntityManager, TheEndOfAnActLeavesForTheNextLevelWhenOneIsSet)
{
    kxCAttributeSet settings;
    settings.Set("ACT1NextLev", "levels/cellar.txt");
    MakeManager(1, nullptr, &settings);
    Add(0, "Background", 512, 384, 1024, 768);
    Add(0, "REQ-ring");
    manager->SetUpFreshLevel();
    // The ended sequence is handled on the next update: the act advances to 2, the ACT1 next level
    // is handed to the game core, and the controller is reset to playing.
    manager->GetLevelController()->SetCompletionState(kxILevelController::kSequenceEnded);
    manager->Update(16);
    EXPECT_EQ(manager->GetAct(), 2);
    EXPECT_TRUE(manager->IsNextLevelPending());
    EXPECT_EQ(kxCHOGCore::Instance()->TakePendingScene(), "levels/cellar.txt");
    EXPECT_EQ(manager->GetLevelController()->GetCompletionState(), kxILevelController::kPlaying);
}

// --- The click -----------------------------------------------------------------------------

class Click : public entitiestest::ManagerTest
{
protected:
    // Every click test starts at act 1 with a full-screen background in scene 0.
    void SetUp() override
    {
        ManagerTest::SetUp();
        MakeManager();
        background = Add(0, "Background", 512, 384, 1024, 768);
    }
    // What the click did, without the misclick and drag bookkeeping of other clicks.
    Log ClickAt(const TVec2i& pos)
    {
        // Entering again before each click places entities added after SetUp. The log is then
        // cleared so only the click's own lines remain.
        manager->EnterScene();
        services.log.clear();
        manager->OnMouseUp(pos);
        return services.log;
    }

    kxIEntity* background = nullptr;
};

TEST_F(Click, OfTwoOverlappingItemsTheLaterOneIsTaken)
{
    // The cup covers 180 to 219 and the lamp 190 to 229, each way. The point 205,205 lies in both,
    // while 185,185 lies only in the cup.
    Add(0, "REQ-cup", 200, 200);
    Add(0, "REQ-lamp", 210, 210);
    EXPECT_EQ(ClickAt({205, 205}), (Log{"tutorial REQ-lamp", "select REQ-lamp", "collect REQ-lamp",
                                        "add item REQ-lamp"}));
    EXPECT_EQ(ClickAt({185, 185}),
              (Log{"tutorial REQ-cup", "select REQ-cup", "collect REQ-cup", "add item REQ-cup"}));
}

TEST_F(Click, TheClearCornersOfAnItemAreNotTheItem)
{
    // A round cup in a 40 x 40 picture: its corners are see-through.
    kxIEntity* cup = Add(0, "REQ-cup", 200, 200);
    // With round set, 182,182 is clear (1.62 > 1) and so is 217,217 (0.85² + 0.85² ≈ 1.45). The
    // lookup therefore asks for a pixel more opaque than 0, not the whole rectangle.
    Sprite(cup)->round = true;
    EXPECT_EQ(ClickAt({182, 182}), (Log{"misclick", "wrong difference"}));
    EXPECT_EQ(manager->FindEntityUnderPointer({217, 217}), nullptr);
    EXPECT_EQ(ClickAt({200, 200}),
              (Log{"tutorial REQ-cup", "select REQ-cup", "collect REQ-cup", "add item REQ-cup"}));
}

TEST_F(Click, ACollectedItemOnlyTellsTheTutorial)
{
    kxIEntity* cup = Add(0, "REQ-cup", 200, 200);
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(cup, collectable));
    collectable->collected = true;
    // A found item already in the scene is still offered to the tutorial, but it is not selected
    // or collected again.
    Sprite(cup)->inScene = true;
    EXPECT_EQ(ClickAt({200, 200}), Log{"tutorial REQ-cup"});
}

TEST_F(Click, EnteringACloseUpKeepsTheDraggedItem)
{
    kxIEntity* key = Add(0, "INV-key", 700, 700);
    Add(0, "SUB1-chest", 300, 300);
    Add(1, "Background", 512, 384, 640, 480);
    Add(1, "REQ-ring", 500, 400);
    manager->EnterScene();
    manager->GetInventory()->SetDraggedItem(key);
    // Opening the close-up logs no "cancel drag", so the key stays dragged.
    EXPECT_EQ(ClickAt({300, 300}), (Log{"tutorial SUB1-chest", "select SUB1-chest"}));
    EXPECT_EQ(manager->GetCurrentSceneIndex(), 1);
    EXPECT_EQ(manager->GetInventory()->GetDraggedItem(), key);

    // Any other click puts it back.
    ClickAt({10, 10});
    EXPECT_EQ(manager->GetInventory()->GetDraggedItem(), nullptr);
}

TEST_F(Click, ALockGetsTheDraggedItem)
{
    kxIEntity* key = Add(0, "INV-key", 700, 700);
    Add(0, "PRE-key-door", 300, 300);
    manager->EnterScene();
    manager->GetInventory()->SetDraggedItem(key);
    // The lock takes the key through the inventory, and the drag is then cancelled, which logs
    // because a key was held.
    EXPECT_EQ(ClickAt({300, 300}), (Log{"tutorial PRE-key-door", "select PRE-key-door",
                                        "use item on PRE-key-door", "cancel drag"}));
}

TEST_F(Click, AClickOnNothingOrUnderTheMisclickCursorIsAMisclick)
{
    Add(0, "REQ-cup", 200, 200);
    // The background has no mouse-over component: it is nothing to click.
    EXPECT_EQ(ClickAt({800, 600}), (Log{"misclick", "wrong difference"}));
    // Under the misclick cursor, even a click squarely on the cup is a misclick.
    cursor.kind = kxICursorManager::kMisclickKind;
    EXPECT_EQ(ClickAt({200, 200}), (Log{"misclick", "wrong difference"}));
}

TEST_F(Click, PressingAloneDoesNothing)
{
    Add(0, "REQ-cup", 200, 200);
    manager->EnterScene();
    services.log.clear();
    // A press on an item only closes the hint dialogue. Selecting and collecting wait for the
    // release.
    manager->OnMouseDown({200, 200});
    EXPECT_EQ(services.log, Log{"close hint dialogue"});
}

} // namespace
