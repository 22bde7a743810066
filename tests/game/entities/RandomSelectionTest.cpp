// The random choice of findable items among a scene's candidates.

#include "tests/game/entities/EntitiesTestSupport.h"

#include "game/entities/RandomSelection.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCRandomSelectionComponent.h"
#include "game/framework/GameRandom.h"

#include <set>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Seeds the game generator with 12345 for each test. After the test it puts back the saved seed,
// and resets gFindListRowCount to 12 because one test sets it to 1.
class RandomSelection : public entitiestest::FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        mSeed = gRandomSeed;
        gRandomSeed = 12345;
    }
    void TearDown() override
    {
        gRandomSeed = mSeed;
        gFindListRowCount = 12;
        FactoryTest::TearDown();
    }

    // A new entity in scene, kept alive by the fixture.
    kxIEntity* Add(SceneEntities& scene, const std::string& name)
    {
        // mKept owns the entity, and the scene holds only the raw pointer, which stays valid until
        // the fixture ends.
        mKept.push_back(MakeEntity(name.c_str()));
        scene.push_back(mKept.back().get());
        return scene.back();
    }
    // groups candidate groups item00.. with membersEach members each, then listed REQ- items.
    SceneEntities MakeScene(int groups, int membersEach, int listed)
    {
        SceneEntities scene;
        for (int g = 0; g < groups; ++g)
            for (int m = 0; m < membersEach; ++m)
                Add(scene, "PCK-item" + std::to_string(100 + g));
        for (int l = 0; l < listed; ++l)
            Add(scene, "REQ-listed" + std::to_string(l));
        return scene;
    }

    // Findable means the entity holds all three of these components at once.
    static bool IsFindable(const kxIEntity* entity)
    {
        return entity->GetComponent(kxCCollectableComponent::StaticTypeId()) &&
               entity->GetComponent(kxCCollectionListComponent::StaticTypeId()) &&
               entity->GetComponent(kxCMinigameSparkleComponent::StaticTypeId());
    }
    // The names of the findable candidates; fails when a group is chosen only in part.
    static std::set<std::string> ChosenNames(const SceneEntities& scene)
    {
        std::set<std::string> chosen;
        std::set<std::string> notChosen;
        for (const kxIEntity* entity : scene)
        {
            if (!entity->GetComponent(kxCRandomSelectionComponent::StaticTypeId()))
                continue;
            (IsFindable(entity) ? chosen : notChosen).insert(GetEntityName(entity).CStr());
        }
        for (const std::string& name : chosen)
            EXPECT_EQ(notChosen.count(name), 0u) << name << " chosen only in part";
        return chosen;
    }

    uint32_t mSeed = 0;
    std::vector<std::unique_ptr<kxIEntity>> mKept;
};

// The room is the capacity less the listed items, and names, not members, are counted. With 12
// room and 4 listed, 8 of 15 groups are chosen. With room 1 and 1 listed, none are chosen. With 6
// groups, 9 listed and room 4, none are chosen. A lone group with nothing listed is chosen even at
// capacity 0.
TEST_F(RandomSelection, FillsTheRoomTheListLeaves)
{
    const struct
    {
        int groups;
        int membersEach;
        int listed;
        int capacity;
        size_t chosen;
    } cases[] = {
        {15, 1, 4, 12, 8}, // room for 12, 4 listed
        {15, 2, 4, 12, 8}, // chosen whole, both members
        {5, 1, 0, 12, 5},  // fewer groups than room
        {1, 3, 0, 0, 1},   // a lone group with nothing listed, whatever the room
        {1, 1, 1, 12, 1},  // a lone group beside a listed item takes the room
        {1, 1, 1, 1, 0},   // no room left
        {6, 1, 9, 4, 0},   // more listed than room
    };
    for (const auto& c : cases)
    {
        const SceneEntities scene = MakeScene(c.groups, c.membersEach, c.listed);
        ApplyRandomSelections({scene}, c.capacity, 1);
        EXPECT_EQ(ChosenNames(scene).size(), c.chosen)
            << c.groups << " groups of " << c.membersEach << ", " << c.listed << " listed, room "
            << c.capacity;
    }
}

TEST_F(RandomSelection, SameNamesGoTogetherAndTheSameSeedChoosesAlike)
{
    SceneEntities first;
    Add(first, "PCK-vase");
    Add(first, "PCK-clock");
    Add(first, "PCK-vase");
    Add(first, "PCK-lamp");
    // GroupEntityByName puts entities with equal names in one group, ordered by first appearance.
    EntityGroups groups;
    for (kxIEntity* entity : first)
        GroupEntityByName(groups, entity);
    // vase, clock and lamp give three groups, and the second vase joins the first group.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_STREQ(groups[0].name.CStr(), "PCK-vase");
    EXPECT_EQ(groups[0].members, (std::vector<kxIEntity*>{first[0], first[2]}));

    // Two of the three groups fit: over several seeds the vases are always chosen together.
    std::set<std::set<std::string>> choices;
    // For seeds 1 to 8, two of the three groups are chosen, and a second run with the same seed
    // must choose the same names. Across all the seeds, at least two different choices must
    // appear.
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        SceneEntities scene;
        for (const char* name : {"PCK-vase", "PCK-clock", "PCK-vase", "PCK-lamp"})
            Add(scene, name);
        gRandomSeed = seed;
        ApplyRandomSelections({scene}, 2, 1);
        const std::set<std::string> chosen = ChosenNames(scene);
        EXPECT_EQ(chosen.size(), 2u);
        choices.insert(chosen);

        SceneEntities again;
        for (const char* name : {"PCK-vase", "PCK-clock", "PCK-vase", "PCK-lamp"})
            Add(again, name);
        // Reset so the second run starts from the same generator state as the first.
        gRandomSeed = seed;
        ApplyRandomSelections({again}, 2, 1);
        EXPECT_EQ(ChosenNames(again), chosen) << "seed " << seed;
    }
    EXPECT_GT(choices.size(), 1u) << "the seed changes the choice";
}

// The expected order is built by stepping the generator as the inline comment gives and swapping
// order[i] with order[value % (i + 1)] for i from 1. From seed 777, the first step gives x =
// 168819112, and x >> 16 = 2575. The XOR is odd, so value % 2 = 1, and order[1] swaps with itself.
TEST_F(RandomSelection, ShufflesOnTheGamesGenerator)
{
    EntityGroups groups;
    std::vector<int> order;
    for (int i = 0; i < 6; ++i)
    {
        // Empty groups named 0 to 5, so the shuffled order can be read back from the names.
        groups.push_back(EntityGroup{{}, TString::Format("%d", i)});
        order.push_back(i);
    }
    gRandomSeed = 777;
    ShuffleEntityGroups(groups);
    gRandomSeed = 777;
    for (size_t i = 1; i < order.size(); ++i)
    {
        // x := x * 214013 + 2531011; the value is x ^ (x >> 16).
        gRandomSeed = gRandomSeed * 214013u + 2531011u;
        std::swap(order[i], order[(gRandomSeed ^ (gRandomSeed >> 16)) % (i + 1)]);
    }
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_STREQ(groups[i].name.CStr(), std::to_string(order[i]).c_str());
}

// A scene holding only listed items has no candidates. Neither call changes an entity, and the act
// call reports false.
TEST_F(RandomSelection, ScenesWithoutCandidatesAreLeftAlone)
{
    SceneEntities scene = MakeScene(0, 0, 2);
    // The component count of REQ-listed0 is taken, so any component added or removed by the calls
    // would show.
    const size_t before = scene.front()->GetComponents().size();
    ApplyRandomSelections({scene}, 12, 1);
    EXPECT_FALSE(ApplyRandomSelectionsForAct({scene}, 2, 0, 0));
    EXPECT_EQ(scene.front()->GetComponents().size(), before);
}

TEST_F(RandomSelection, ANewActTurnsFoundCandidatesBackIntoScenery)
{
    // Three single-member candidate groups, PCK-item100 to 102, then REQ-listed0 at main[3].
    SceneEntities main = MakeScene(3, 1, 1);
    SceneEntities closeUp;
    kxIEntity* letter = Add(closeUp, "PCK-letter");
    auto* trigger = static_cast<kxCActTriggerComponent*>(
        letter->AddComponent(kxCActTriggerComponent::StaticTypeId()));
    // The letter's act list holds only act 1, so act 2 does not touch it.
    trigger->actList = "1";

    // With room 12 and one listed item, all three main groups and the letter are chosen.
    ApplyRandomSelections({main, closeUp}, 12, 1);
    ASSERT_EQ(ChosenNames(main).size(), 3u);
    ASSERT_TRUE(IsFindable(letter));
    for (kxIEntity* found : {main[0], letter})
    {
        kxCCollectableComponent* collectable = nullptr;
        ASSERT_TRUE(GetComponent(found, collectable));
        collectable->collected = true;
    }

    // Act 2 with the main scene current; the find list holds 3 entries, one of them the listed
    // item: two candidates are chosen afresh, and a found one may be chosen again.
    EXPECT_TRUE(ApplyRandomSelectionsForAct({main, closeUp}, 2, 0, 3));
    EXPECT_EQ(ChosenNames(main).size(), 2u);
    // main[0] to main[2] are the candidates. A candidate left as scenery has no collectable and is
    // skipped, and a chosen one must have lost its collected flag.
    for (size_t i = 0; i < 3; ++i)
    {
        kxCCollectableComponent* collectable = nullptr;
        if (GetComponent(main[i], collectable))
        {
            EXPECT_FALSE(collectable->collected) << "every candidate became scenery first";
        }
    }
    // The close-up's only candidate is not in act 2: it is left as it was.
    kxCCollectableComponent* kept = nullptr;
    ASSERT_TRUE(GetComponent(letter, kept));
    EXPECT_TRUE(kept->collected);

    // Scene index 1, the close-up, is current here, and the call reports false.
    EXPECT_FALSE(ApplyRandomSelectionsForAct({main, closeUp}, 2, 1, 3))
        << "the current close-up was not redone";
    gFindListRowCount = 1;
    // A find-list count of 0 makes the room the row count of 1, which the listed item fills, so
    // nothing is chosen.
    EXPECT_TRUE(ApplyRandomSelectionsForAct({main, closeUp}, 2, 0, 0));
    EXPECT_TRUE(ChosenNames(main).empty()) << "without a HUD the room is the row count, taken";
}

// MakeFindable adds the three findable components once and never twice. ApplyRandomSelection takes
// away only those that are present, so on a bare entity it changes nothing.
TEST_F(RandomSelection, ScenerySheddingOnlyTakesWhatIsThere)
{
    auto vase = MakeEntity("PCK-vase");
    const size_t bare = vase->GetComponents().size();
    ApplyRandomSelection(vase.get());
    EXPECT_EQ(vase->GetComponents().size(), bare);
    MakeFindable(vase.get());
    EXPECT_EQ(vase->GetComponents().size(), bare + 3);
    MakeFindable(vase.get());
    EXPECT_EQ(vase->GetComponents().size(), bare + 3) << "a type held already stays";
    ApplyRandomSelection(vase.get());
    EXPECT_EQ(vase->GetComponents().size(), bare);

    // A collected inventory item off the list loses its find-list entry.
    auto key = MakeEntity("INV-key");
    key->AddComponent(kxCCollectionListComponent::StaticTypeId());
    std::vector<kxIEntity*> inactive;
    // The key is not collected yet, so nothing is gathered.
    CollectInactiveEntity(inactive, 1, true, key.get());
    EXPECT_TRUE(inactive.empty());
    // The key holds both an inventory collectable and a list component, so GetListedItems gives it
    // two entries.
    EXPECT_EQ(GetListedItems({key.get()}, 1).size(), 2u) << "inventory and list: counted twice";
    static_cast<kxCCollectableComponent*>(GetComponents<kxCCollectableComponent>(key.get())[0])
        ->collected = true;
    // Even when collected, the key is gathered only when the flag is true.
    CollectInactiveEntity(inactive, 1, false, key.get());
    EXPECT_TRUE(inactive.empty());
    CollectInactiveEntity(inactive, 1, true, key.get());
    EXPECT_EQ(inactive.size(), 1u);
    // Once collected, the key no longer counts as a listed item.
    EXPECT_TRUE(GetListedItems({key.get()}, 1).empty());
    ApplyRandomSelection(key.get());
    // Shedding takes the key's find-list component away.
    EXPECT_EQ(key->GetComponent(kxCCollectionListComponent::StaticTypeId()), nullptr);
}

} // namespace
