// The level save text: a level of three scenes written and read back, the level variables, the
// act of a save read by a level of another act, damaged and cut texts, and the entity blocks.

#include "tests/game/entities/EntityManagerTestSupport.h"

#include "game/entities/EntityBlocks.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCHOGEntity.h"

using namespace TS50;

namespace
{

// Builds levels through the base fixture's MakeManager and Add, and reads back the layout of the
// resulting scenes.
class SaveText : public entitiestest::ManagerTest
{
protected:
    // Three scenes, each starting at its background.
    void BuildLevel(int act)
    {
        // The act goes to the new manager, and the act tests read it back with GetAct.
        MakeManager(act);
        Add(0, "Background", 512, 384, 1024, 768);
        Add(0, "REQ-cup", 100, 120);
        Add(0, "INV-key", 300, 320);
        Add(1, "Background", 512, 384, 640, 480);
        Add(1, "REQ-ring", 400, 420);
        Add(2, "Background", 512, 384, 1024, 768);
        Add(2, "MASK-shade", 600, 620);
        // Entity 0 of scene 0 is the background, so entity 1 is REQ-cup. Marking it collected
        // gives the save a non-default value to carry.
        kxCCollectableComponent* cup = nullptr;
        ASSERT_TRUE(GetComponent(manager->GetScenes()[0]->entities[1], cup));
        cup->collected = true;
    }
    TString SaveLevel()
    {
        TString text;
        manager->Save(text);
        return text;
    }
    // The scenes as "index: name name ..." lines.
    std::vector<std::string> Layout() const
    {
        std::vector<std::string> lines;
        for (const auto& scene : manager->GetScenes())
        {
            std::string line = std::to_string(scene->index) + ":";
            for (const kxIEntity* entity : scene->entities)
                line += " " + std::string(GetEntityName(entity).CStr());
            lines.push_back(line);
        }
        return lines;
    }
};

// Saves the level, loads it into a new manager of the same act, and expects the whole text
// consumed, the same layout and the collected flag kept.
TEST_F(SaveText, AThreeSceneLevelComesBackSceneByScene)
{
    BuildLevel(1);
    const std::vector<std::string> layout = Layout();
    const TString text = SaveLevel();

    MakeManager(1);
    TString reading = text;
    ASSERT_TRUE(manager->Load(reading));
    // Load must consume everything it was given. A leftover would mean a block was read short.
    EXPECT_TRUE(reading.IsEmpty());
    EXPECT_EQ(Layout(), layout);
    kxCCollectableComponent* cup = nullptr;
    ASSERT_TRUE(GetComponent(manager->GetScenes()[0]->entities[1], cup));
    EXPECT_TRUE(cup->collected);

    // Read back without their pictures the sprites keep no position: from here the text stays.
    const TString again = SaveLevel();
    MakeManager(1);
    reading = again;
    ASSERT_TRUE(manager->Load(reading));
    EXPECT_EQ(Layout(), layout);
    // Comparing as std::string makes a mismatch print both texts.
    EXPECT_EQ(std::string(SaveLevel().CStr()), std::string(again.CStr()));
}

// Keys are written in byte order: "ACT10NextLev" comes before "ACT1NextLev" because '0' sorts
// before 'N'. Insertion order here therefore differs from save order.
TEST_F(SaveText, VariablesComeBackInKeyOrder)
{
    MakeManager(1);
    auto& variables = manager->GetLevelVariables();
    variables["ACT2NextLev"] = "levels/b.txt";
    variables["ACT10NextLev"] = "levels/c.txt";
    variables["ACT1NextLev"] = "levels/a.txt";
    const TString text = SaveLevel();
    // The text holds the leading 1, then key and value line pairs, then the end marker
    // "nextLevEnd".
    EXPECT_EQ(text, "1\nACT10NextLev\nlevels/c.txt\nACT1NextLev\nlevels/a.txt\n"
                    "ACT2NextLev\nlevels/b.txt\nnextLevEnd\n");

    MakeManager(1);
    TString reading = text;
    ASSERT_TRUE(manager->Load(reading));
    std::vector<std::string> keys;
    // The map from GetLevelVariables iterates in the same key order the text used.
    for (const auto& [key, value] : manager->GetLevelVariables())
        keys.push_back(key.CStr());
    EXPECT_EQ(keys, (std::vector<std::string>{"ACT10NextLev", "ACT1NextLev", "ACT2NextLev"}));
}

// A save of act 2 read by an act 3 manager keeps act 3 and raises both flags. Managers of act 1 or
// 2 take act 2 and raise neither flag.
TEST_F(SaveText, ASaveOfAnotherActKeepsOrTakesTheAct)
{
    BuildLevel(2);
    const TString text = SaveLevel();

    // A later act redoes the act's selection on entering the scene.
    MakeManager(3);
    TString reading = text;
    ASSERT_TRUE(manager->Load(reading));
    EXPECT_EQ(manager->GetAct(), 3);
    EXPECT_TRUE(manager->GetRedoActSelection());
    EXPECT_TRUE(manager->GetPlayPreConversation());
    manager->EnterScene();
    // EnterScene clears the redo flag, so the selection is redone once.
    EXPECT_FALSE(manager->GetRedoActSelection());

    // Act 1 (a level opened without an act) takes the saved act, its conversation already had.
    for (int act : {1, 2})
    {
        MakeManager(act);
        reading = text;
        ASSERT_TRUE(manager->Load(reading));
        EXPECT_EQ(manager->GetAct(), 2);
        EXPECT_FALSE(manager->GetRedoActSelection());
        EXPECT_FALSE(manager->GetPlayPreConversation());
    }
}

// Cuts are tried only at line starts. A cut at 0, right after "nextLevEnd\n" or right after an
// "*ENT*\n" must load. Any other cut must fail and leave the manager as new: no scenes, no
// variables, act 1.
TEST_F(SaveText, ATextCutAtAnyLineEndsTheLoadAndLosesNothingHalfway)
{
    BuildLevel(2);
    manager->GetLevelVariables()["ACT2NextLev"] = "levels/b.txt";
    const TString text = SaveLevel();
    const std::string whole = text.CStr();
    int cuts = 0;
    for (size_t end = 0; end < whole.size(); ++end)
    {
        if (end != 0 && whole[end - 1] != '\n')
            continue;
        ++cuts;
        MakeManager(1);
        TString reading(whole.substr(0, end).c_str());
        const bool read = manager->Load(reading);
        // A cut whose last six bytes are "*ENT*\n" ends a whole entity block, so everything before
        // it is complete.
        const bool endsABlock = end >= 6 && whole.compare(end - 6, 6, "*ENT*\n") == 0;
        const bool endsTheVariables = end >= 11 && whole.compare(end - 11, 11, "nextLevEnd\n") == 0;
        if (end == 0 || endsABlock || endsTheVariables)
        {
            EXPECT_TRUE(read) << "cut at " << end;
            continue;
        }
        EXPECT_FALSE(read) << "cut at " << end;
        EXPECT_TRUE(manager->GetScenes().empty());
        EXPECT_TRUE(manager->GetLevelVariables().empty());
        EXPECT_EQ(manager->GetAct(), 1);
    }
    // Makes sure the loop tried enough cuts to prove something. The three-scene level offers more
    // than 20 line starts.
    EXPECT_GT(cuts, 20);
}

// Each case gets a valid act line and an empty variable list in front, so only the entity blocks
// differ.
TEST_F(SaveText, DamagedBlocksAreSkippedOrRefused)
{
    MakeManager(1);
    // The attribute component's type id as decimal text, the form in which a block line names a
    // component type.
    const TString attributeId = TString::Format("%u", kxCAttributeComponent::StaticTypeId());
    const TString named = attributeId + "\nname\nBackground\nstrEnd\nboolEnd\n";
    const struct
    {
        const char* what;
        TString entities;
        bool read;
        size_t kept;
    } cases[] = {
        // An unknown type skips the rest of its block; the entity keeps what came before.
        {"unknown type", named + "12345\nwhatever\n*ENT*\n", true, 1},
        // Without attributes an entity cannot be placed: it is dropped.
        {"no attributes", TString("*ENT*\n") + named + "*ENT*\n", true, 1},
        {"id not a number", TString("x12\n*ENT*\n"), false, 0},
        {"component lines damaged", attributeId + "\nname\n*ENT*\n", false, 0},
    };
    for (const auto& c : cases)
    {
        MakeManager(1);
        TString reading = TString("1\nnextLevEnd\n") + c.entities;
        EXPECT_EQ(manager->Load(reading), c.read) << c.what;
        // Counts entities over every scene the load left, including after a refused load.
        size_t kept = 0;
        for (const auto& scene : manager->GetScenes())
            kept += scene->entities.size();
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

// Round-trips one entity with two components through SaveEntity and ReadEntityComponents, then
// clones it.
TEST_F(SaveText, AnEntityBlockReadsBackAndLeavesTheRest)
{
    kxCHOGEntity entity;
    auto* collectable = new kxCCollectableComponent(&entity);
    collectable->collected = true;
    entity.InsertComponent(kxCCollectableComponent::StaticTypeId(), collectable);
    entity.InsertComponent(kxCSpriteComponent::StaticTypeId(), new kxCSpriteComponent(&entity));
    TString text;
    SaveEntity(&entity, text);
    text += "rest\n";

    kxCHOGEntity copy;
    // kRead together with the leftover "rest\n" shows the reader stopped at the end of this
    // entity's block.
    ASSERT_EQ(ReadEntityComponents(text, &copy), EntityBlockResult::kRead);
    EXPECT_EQ(text, "rest\n");
    EXPECT_EQ(copy.GetComponents().size(), 2u);
    kxCCollectableComponent* read = nullptr;
    ASSERT_TRUE(GetComponent(&copy, read));
    EXPECT_TRUE(read->collected);

    std::unique_ptr<kxIEntity> clone(CloneEntity(&entity));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetComponents().size(), 2u);
}

} // namespace
