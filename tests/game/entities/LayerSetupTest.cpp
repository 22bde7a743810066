// Setting a new entity up from a layer of a scene picture.

#include "tests/game/entities/EntitiesTestSupport.h"

#include "game/entities/LayerSetup.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCParticleComponent.h"

using namespace TS50;

namespace
{

using LayerSetup = entitiestest::FactoryTest;

// Each case runs one layer name through the factory and InitEntityFromLayer, then reads the
// attributes back. A leading "-" sets unLinked, and a "+" at the start or right after that "-"
// sets remain. Both marks are stripped from the name. An ACT tag becomes an act trigger holding
// the text after "ACT". For example, "-PCK-vaseACT12" gives the name "PCK-vase", unLinked true and
// actList "12".
TEST_F(LayerSetup, MarksAndActTagsBecomeAttributesAndTriggers)
{
    const struct
    {
        const char* layer;
        const char* name;
        bool unLinked;
        bool remain;
        // An empty string here still expects a trigger, but one naming no act, as an ACTX tag
        // gives.
        const char* acts; // null: no act trigger
    } cases[] = {
        {"REQ-cup", "REQ-cup", false, false, nullptr},
        {"-+REQ-cup", "REQ-cup", true, true, nullptr},
        {"+-REQ-cup", "-REQ-cup", false, true, nullptr}, // the "-" only counts first
        {"-REQ-cup", "REQ-cup", true, false, nullptr},
        {"REQ-cupACT2", "REQ-cup", false, false, "2"},
        {"REQ-ACT3-cup", "REQ-cup", false, false, "3"},
        {"-PCK-vaseACT12", "PCK-vase", true, false, "12"},
        {"PCK-vaseACTX", "PCK-vase", false, false, ""},
        // The tag and its separator go, the rest of the name stays.
        {"PRE-ACTX-key-door", "PRE-key-door", false, false, ""},
        {"REQ-ACTOR", "REQ-ACTOR", false, false, nullptr},
    };
    for (const auto& c : cases)
    {
        // The factory receives the raw layer name, with its marks and tags still on it.
        std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity(c.layer));
        InitEntityFromLayer(c.layer, "", entity.get());
        kxCAttributeComponent* attributes = nullptr;
        ASSERT_TRUE(GetComponent(entity.get(), attributes)) << c.layer;
        EXPECT_STREQ(attributes->GetStringAttribute("name").CStr(), c.name) << c.layer;
        EXPECT_EQ(attributes->GetBoolAttribute("unLinked"), c.unLinked) << c.layer;
        EXPECT_EQ(attributes->GetBoolAttribute("remain"), c.remain) << c.layer;
        // Presence is checked apart from the value, so the case does not rest on what
        // GetBoolAttribute returns for an absent attribute.
        EXPECT_TRUE(attributes->HasBoolAttribute("picked")) << c.layer;
        EXPECT_FALSE(attributes->GetBoolAttribute("picked")) << c.layer;
        kxCActTriggerComponent* trigger = nullptr;
        // ASSERT_EQ ends the case before trigger is read if the trigger's presence differs from
        // the expectation, so trigger is dereferenced only when acts is non-null.
        ASSERT_EQ(GetComponent(entity.get(), trigger), c.acts != nullptr) << c.layer;
        if (c.acts)
        {
            EXPECT_STREQ(trigger->actList.CStr(), c.acts) << c.layer;
        }
    }
}

// The stored "folder" is cut just before its "split" segment: "levels/cellar/split_de/" keeps
// "levels/cellar/", and "split/" keeps nothing. A "PAR-" layer whose script cannot be found ends
// up with no particle component.
TEST_F(LayerSetup, TheFolderStopsBeforeSplitAndEffectlessParticlesGo)
{
    const struct
    {
        const char* folder;
        const char* kept;
    } cases[] = {
        {"levels/cellar/split_de/", "levels/cellar/"},
        {"levels/cellar/", "levels/cellar/"},
        {"split/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity("PAR-smoke"));
        InitEntityFromLayer("PAR-smoke", c.folder, entity.get());
        // The folder never changes the entity's name.
        EXPECT_STREQ(GetEntityName(entity.get()).CStr(), "PAR-smoke");
        kxCAttributeComponent* attributes = nullptr;
        ASSERT_TRUE(GetComponent(entity.get(), attributes));
        EXPECT_STREQ(attributes->GetStringAttribute("folder").CStr(), c.kept) << c.folder;
        kxCParticleComponent* particle = nullptr;
        EXPECT_FALSE(GetComponent(entity.get(), particle)) << "no smoke.lua: nothing to show";
    }
    // No assertion follows; the test needs only that a null entity makes the call return.
    InitEntityFromLayer("REQ-cup", "x/", nullptr); // nothing to set up
}

// NormaliseEntityName edits the string in place, with no entity. It strips the same marks and ACT
// tags as layer set-up. Names without them, "Background" and the empty string, come back
// unchanged.
TEST_F(LayerSetup, NamesAreNormalisedForLookUps)
{
    const struct
    {
        const char* layer;
        const char* name;
    } cases[] = {
        {"-+REQ-cupACT2", "REQ-cup"}, {"+REQ-cup", "REQ-cup"},
        {"+-REQ-cup", "-REQ-cup"},    {"REQ-ACT3-cup", "REQ-cup"},
        {"Background", "Background"}, {"", ""},
        {"PCK-vaseACTX", "PCK-vase"}, {"PRE-ACTX-key-door", "PRE-key-door"},
    };
    for (const auto& c : cases)
    {
        TString name = c.layer;
        NormaliseEntityName(name);
        EXPECT_STREQ(name.CStr(), c.name) << c.layer;
    }
}

} // namespace
