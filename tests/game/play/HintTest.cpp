// Hints: which entities a hint may point at, the random order in which a scene's candidates
// are pointed at before any is pointed at again, and the player's hint count.
#include "tests/game/play/CodeLevelTestSupport.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/play/kxCHOGHintManager.h"

#include <algorithm>
#include <set>

using namespace TS50;

namespace
{

// Each test starts from one scene built by MakeManager(1) that holds only a 1024 by 768
// background, which is never a hint candidate, and a new current profile whose data file receives
// the hint count.
class HintChoice : public codeleveltest::CodeLevelTest
{
protected:
    void SetUp() override
    {
        CodeLevelTest::SetUp();
        kxCProfileManager::Create();
        ASSERT_TRUE(gProfileManager->NewProfile("Tester", true));
        // The shared generator is seeded before any hint is asked for, so the shuffled order is
        // the same on every run; the shuffle test reseeds it itself.
        gRandomSeed = 12345;
        MakeManager(1);
        Add(0, "Background", 512, 384, 1024, 768);
    }
    void TearDown() override
    {
        // The entity manager is released first, before the base class tears down its own state.
        manager.reset();
        CodeLevelTest::TearDown();
    }

    static kxCHOGHintManager& HintManager()
    {
        // gHintManager is held through its base type; the cast reaches GetHinted, GetMarked and
        // SetHintActive, which the tests inspect.
        return *static_cast<kxCHOGHintManager*>(gHintManager);
    }
    static int HintCount()
    {
        // Read back from the player's file under "hints", so it grows only when a hint is actually
        // given, not on a call that finds nothing.
        return gProfileManager->GetCurrentPlayer()->GetDataFile()->GetInt("hints");
    }
    // The entity the last hint pointed at.
    static kxIEntity* Hinted()
    {
        // GetHinted lists what the current round has pointed at, oldest first, so back() is the
        // newest; an empty list gives null.
        return HintManager().GetHinted().empty() ? nullptr : HintManager().GetHinted().back();
    }

    // Adds an entity to scene 0. collected sets each collectable flag it already has, acts
    // attaches a trigger with that act list, and differenceFound 0 or 1 marks its difference
    // unfound or found, while -1 leaves it alone.
    kxIEntity* AddWith(const char* name, bool collected = false, const char* acts = nullptr,
                       int differenceFound = -1)
    {
        kxIEntity* entity = Add(0, name);
        for (kxIComponent* component : GetComponents<kxCCollectableComponent>(entity))
            static_cast<kxCCollectableComponent*>(component)->collected = collected;
        if (acts)
        {
            entity->AddComponent(kxCActTriggerComponent::StaticTypeId());
            kxCActTriggerComponent* trigger = nullptr;
            GetComponent(entity, trigger);
            trigger->actList = acts;
        }
        if (differenceFound >= 0)
        {
            // The loop above only reaches collectables the entity already has, so for a difference
            // a collected one is added here to build the collected-but-unfound case.
            if (collected)
                static_cast<kxCCollectableComponent*>(
                    entity->AddComponent(kxCCollectableComponent::StaticTypeId()))
                    ->collected = true;
            kxCSpotTheDiffComponent* difference = nullptr;
            GetComponent(entity, difference);
            difference->found = differenceFound == 1;
        }
        return entity;
    }
};

// Each row is checked against the act passed as 1, which the trigger lists "1" and "2" are
// compared with: uncollected REQ- and INV- items, act-1 triggers and unfound differences qualify,
// while collected items, other-act triggers and BNS-, ROT- and MSG- entities do not.
TEST_F(HintChoice, WhatAHintMayPointAt)
{
    struct Case
    {
        const char* name;
        bool collected;
        const char* acts;
        int differenceFound;
        bool candidate;
    };
    const Case cases[] = {
        {"REQ-lamp", false, nullptr, -1, true},
        {"REQ-cup", true, nullptr, -1, false},
        {"INV-key", false, nullptr, -1, true},
        {"BNS-coin", false, nullptr, -1, false},
        {"REQ-vase", false, "2", -1, false},
        {"REQ-book", false, "1", -1, true},
        {"DIF-clocka", false, nullptr, 0, true},
        {"DIF-clockb", false, nullptr, 1, false},
        // An unfound difference whose collectable is collected is still hinted.
        {"DIF-lampa", true, nullptr, 0, true},
        {"ROT-gear1", false, nullptr, -1, false},
        {"MSG-sign", false, nullptr, -1, false},
    };
    for (const Case& c : cases)
    {
        // Labels any failure with the entity's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsHintCandidate(AddWith(c.name, c.collected, c.acts, c.differenceFound), 1),
                  c.candidate);
    }
}

TEST_F(HintChoice, EachCandidateOnceInRandomOrderThenAgain)
{
    // Only these three qualify: the vase is collected, the book opens in act 2 and the coin is a
    // bonus.
    std::set<kxIEntity*> candidates = {AddWith("REQ-lamp"), AddWith("REQ-cup"),
                                       AddWith("DIF-clocka", false, nullptr, 0)};
    AddWith("REQ-vase", true);
    AddWith("REQ-book", false, "2");
    AddWith("BNS-coin");

    // A set, so a repeat inside the round would leave fewer than three and fail the comparison
    // below.
    std::set<kxIEntity*> pointed;
    for (int hint = 1; hint <= 3; ++hint)
    {
        ASSERT_TRUE(HintManager().ShowHint());
        pointed.insert(Hinted());
        EXPECT_EQ(HintCount(), hint);
        EXPECT_TRUE(HintManager().IsHintActive());
    }
    EXPECT_EQ(pointed, candidates);

    // The round starts again with one of them.
    ASSERT_TRUE(HintManager().ShowHint());
    // The finished round is dropped, so the list holds only this new hint.
    EXPECT_EQ(HintManager().GetHinted().size(), 1u);
    EXPECT_EQ(candidates.count(Hinted()), 1u);
    EXPECT_EQ(HintCount(), 4);
}

TEST_F(HintChoice, TheOnlyItemLeftIsHintedAgainAndNothingLeftGivesNoHint)
{
    kxIEntity* lamp = AddWith("REQ-lamp");
    AddWith("REQ-cup", true);
    ASSERT_TRUE(HintManager().ShowHint());
    EXPECT_EQ(Hinted(), lamp);
    ASSERT_TRUE(HintManager().ShowHint());
    EXPECT_EQ(Hinted(), lamp);
    EXPECT_EQ(HintCount(), 2);

    static_cast<kxCCollectableComponent*>(GetComponents<kxCCollectableComponent>(lamp)[0])
        ->collected = true;
    // The earlier hint is switched off before asking again, as in the later tests.
    HintManager().SetHintActive(false);
    EXPECT_FALSE(HintManager().ShowHint());
    EXPECT_FALSE(HintManager().IsHintActive());
    EXPECT_EQ(HintCount(), 2);
    // Nor does the hint button recharge: the manager's request reports no hint.
    EXPECT_FALSE(kxCEntityManager::RequestHint());
}

TEST_F(HintChoice, WithNothingLeftInTheSceneTheCloseUpHoldingAnItemIsMarked)
{
    AddWith("REQ-lamp", true);
    kxIEntity* door = Add(0, "SUB2-door", 800, 400);
    Add(0, "SUB3-box", 300, 300);
    // A chest that opens only in another act is passed over, whatever its close-up holds.
    AddWith("SUB4-chest", false, "2");
    kxIEntity* drawer = Add(0, "SUB1-drawer", 400, 570);
    Add(1, "Background-m1", 512, 384, 640, 480);
    Add(1, "REQ-ring", 600, 430);
    Add(2, "Background-m2", 512, 384, 640, 480);
    Add(2, "PRE-key-door", 512, 360);
    Add(3, "Background-m3", 512, 384, 640, 480);
    Add(4, "Background-m4", 512, 384, 640, 480);
    Add(4, "REQ-pearl", 500, 400);
    // The drawer's ring is on the list; the door's lock is not, so it waits its turn.
    ASSERT_TRUE(HintManager().ShowHint());
    // Scene 0 has no candidate left, so a close-up opener is marked: the drawer, because scene 1
    // still holds the uncollected ring.
    EXPECT_EQ(HintManager().GetMarked(), drawer);
    EXPECT_EQ(HintCount(), 1);
    // The ring is the last entity added to scene 1, so collecting it leaves the drawer's close-up
    // empty and the door becomes the one marked.
    for (kxIComponent* component :
         GetComponents<kxCCollectableComponent>(manager->GetScenes()[1]->entities.back()))
        static_cast<kxCCollectableComponent*>(component)->collected = true;
    HintManager().SetHintActive(false);
    ASSERT_TRUE(HintManager().ShowHint());
    EXPECT_EQ(HintManager().GetMarked(), door);

    // Once the close-up is done too there is nothing to mark.
    for (const auto& scene : manager->GetScenes())
        for (kxIEntity* entity : scene->entities)
            for (kxIComponent* component : GetComponents<kxCCollectableComponent>(entity))
                static_cast<kxCCollectableComponent*>(component)->collected = true;
    HintManager().SetHintActive(false);
    EXPECT_FALSE(HintManager().ShowHint());
}

TEST_F(HintChoice, TheShuffleFollowsTheSharedGenerator)
{
    std::vector<kxIEntity*> items;
    for (const char* name : {"REQ-a", "REQ-b", "REQ-c", "REQ-d", "REQ-e"})
        items.push_back(AddWith(name));
    // The scene, shuffled as the hint manager shuffles it, from the same seed.
    std::vector<kxIEntity*> expected = manager->GetCurrentScene()->entities;
    gRandomSeed = 777;
    // The expected order is the scene's entity list shuffled from seed 777, the same seed the hint
    // manager will draw from.
    RandomShuffle(expected);
    // The background comes first in the scene and is no candidate, so the expected target is the
    // first entry that qualifies, not the front.
    const auto first = std::find_if(expected.begin(), expected.end(),
                                    [](kxIEntity* entity) { return IsHintCandidate(entity, 1); });
    // Reseeded so ShowHint's shuffle starts from the same state as the one above.
    gRandomSeed = 777;
    ASSERT_TRUE(HintManager().ShowHint());
    EXPECT_EQ(Hinted(), *first);
}

} // namespace
