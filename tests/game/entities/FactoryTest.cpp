// The three factories: kinds picked from layer names, the components each kind gets, and the
// registration of component and menu classes.

#include "EntitiesTestSupport.h"
#include "LogCapture.h"

#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/kxCHOGMainMenu.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxIHOGMenu.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// PickKind returns the prefix of the first registered kind whose prefix occurs anywhere in the
// name. Registration order, not the position in the name, decides which kind wins. A name matching
// no kind falls back to MASK-.
TEST(EntityKinds, PickKindTestsPrefixesAnywhereInRegistrationOrder)
{
    const kxCHOGEntityFactory factory;
    const struct
    {
        const char* name;
        const char* kind;
    } cases[] = {
        {"Background", "Background"},
        {"door", "MASK-"},       // no prefix at all
        {"CMN-INV-key", "INV-"}, // inventory is tested before the plain layers
        {"PRE-TOT-x", "TOT-"},   // roulette before locks
        {"SKP-TUT-1", "TUT-"},   // tutorial markers before everything
        {"BONUS", "MASK-"},      // case-sensitive and needs the dash
        {"SUBH3", "SUB"},        // "SUB" is registered first
        // One name per row of the kinds table.
        {"SKP-next", "SKP-"},
        {"JTD-dot1", "JTD-"},
        {"BNS-coin", "BNS-"},
        {"TUT-click", "TUT-"},
        {"TOTL-cup", "TOTL-"},
        {"TOT-cup", "TOT-"},
        {"REQ-lamp", "REQ-"},
        {"DIF-vase", "DIF-"},
        {"PRS-card", "PRS-"},
        {"ANM-bird", "ANM-"},
        {"PAR-smoke", "PAR-"},
        {"ROT-wheel", "ROT-"},
        {"FLP-tile", "FLP-"},
        {"JIG-piece", "JIG-"},
        {"MSG-note", "MSG-"},
        {"PRE-key-door", "PRE-"},
        {"TLZ-hammer", "TLZ-"},
        {"NAVSW-hall", "NAVSW-"},
        {"MASK-shade", "MASK-"},
        {"PCK-shell", "PCK-"},
        {"HOT-spot", "HOT-"},
        {"NAVIN-cellar", "NAVIN-"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(factory.PickKind(c.name).CStr(), c.kind) << c.name;
    // The count covers every registered prefix, not only the rows checked above, so adding or
    // removing a prefix must update it.
    EXPECT_EQ(factory.GetPrefixes().size(), 34u);
}

class EntityFactory : public entitiestest::FactoryTest
{
protected:
    // Builds an entity for the layer name and checks that each component is keyed by its own type
    // id and owned by that entity. The class names are returned sorted, so the comparisons do not
    // depend on storage order.
    std::vector<std::string> TypeNames(const char* layerName)
    {
        std::unique_ptr<kxIEntity> entity(mEntities.CreateEntity(layerName));
        std::vector<std::string> names;
        for (const auto& [id, component] : entity->GetComponents())
        {
            EXPECT_EQ(id, component->GetTypeId());
            EXPECT_EQ(component->GetOwner(), entity.get());
            names.push_back(component->GetTypeName());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The class names of each kind's components (sorted by name); classes that are not registered
// yet are left out.
TEST_F(EntityFactory, KindsGetTheirComponents)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(TypeNames("Background"), (Names{"kxCAttributeComponent", "kxCSpriteComponent"}));
    // door falls back to MASK-, and that kind yields the same component set as Background.
    EXPECT_EQ(TypeNames("door"), TypeNames("Background"));
    EXPECT_EQ(TypeNames("CMN-INV-key"),
              (Names{"kxCAttributeComponent", "kxCInventoryComponent", "kxCSpriteComponent"}));
    EXPECT_EQ(TypeNames("REQ-lamp"), (Names{"kxCAttributeComponent", "kxCCollectableComponent",
                                            "kxCCollectionListComponent",
                                            "kxCMinigameSparkleComponent", "kxCSpriteComponent"}));
    EXPECT_EQ(TypeNames("BNS-coin"),
              (Names{"kxCAttributeComponent", "kxCBonusComponent", "kxCCollectableComponent",
                     "kxCMinigameSparkleComponent", "kxCSpriteComponent"}));
    EXPECT_EQ(TypeNames("TOTL-cup"),
              (Names{"kxCAttributeComponent", "kxCCollectionListComponent",
                     "kxCMinigameSparkleComponent", "kxCRouletteComponent", "kxCSpriteComponent"}));
    EXPECT_EQ(TypeNames("ANM-bird"), (Names{"kxCAnimatingSpriteComponent", "kxCAttributeComponent",
                                            "kxCSpriteComponent"}));
    EXPECT_EQ(TypeNames("PAR-smoke"),
              (Names{"kxCAttributeComponent", "kxCParticleComponent", "kxCSpriteComponent"}));
    // Kinds are registered under every prefix of their row.
    for (const std::string& prefix : mEntities.GetPrefixes())
        EXPECT_NE(mEntities.FindKind(prefix.c_str()), nullptr) << prefix;
    // INV- and TLZ- resolve to kinds that compare equal, so tools are built with the same
    // components as inventory items.
    EXPECT_EQ(*mEntities.FindKind("INV-"), *mEntities.FindKind("TLZ-"));
    // FindKind matches a registered prefix exactly, unlike PickKind's substring search, so BONUS
    // finds nothing.
    EXPECT_EQ(mEntities.FindKind("BONUS"), nullptr);
}

// A player who starts the game from a terminal sees none of it: the lines go to the log.
TEST(ComponentFactory, RegistersTheTableInOrderIntoTheLog)
{
    kxCHOGComponentFactory factory;
    TLogCapture log;
    // Capture has to start before RegisterComponents so that any terminal output during
    // registration is caught; the log capture should be the only place the lines reach.
    testing::internal::CaptureStderr();
    factory.RegisterComponents();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string lines = log.Texts();

    size_t count = 0;
    const kxCHOGComponentFactory::SClassRow* rows = kxCHOGComponentFactory::GetClassTable(count);
    // There are 26 rows, and the first and last names pin the table's order, which the expected
    // log lines follow row by row.
    ASSERT_EQ(count, 26u);
    EXPECT_STREQ(rows[0].name, "kxCWebPageComponent");
    EXPECT_STREQ(rows[25].name, "kxCSkipComponent");
    std::string expected;
    for (size_t i = 0; i < count; ++i)
    {
        // Each class is registered under the hash of its name, so the id used for creation here is
        // computed the same way.
        const unsigned id = HashString(rows[i].name);
        EXPECT_TRUE(factory.IsRegistered(id)) << rows[i].name;
        expected += std::string("registering : ") + rows[i].name + "\n";
        // A created component answers the id and the name it was registered under.
        kxCHOGEntity owner;
        // The caller owns the created component. Because owner is declared first, the unique_ptr
        // deletes the component before owner is destroyed at the end of each iteration.
        std::unique_ptr<kxIComponent> component(factory.CreateComponent(&owner, id));
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->GetTypeId(), id);
        EXPECT_EQ(component->GetTypeName(), rows[i].name);
        EXPECT_EQ(component->GetOwner(), &owner);
    }
    EXPECT_EQ(lines, expected);
    // A fixed literal for the sprite id makes this fail if either the hash function or the class
    // name changes.
    EXPECT_EQ(kxCSpriteComponent::StaticTypeId(), 4186332533u);
}

TEST(MenuFactory, RegistersTheFrameworkMenusInOrderAndCreatesThem)
{
    ProvideFrameworkMenus();
    kxCHOGMenuFactory factory;
    TLogCapture log;
    testing::internal::CaptureStderr();
    factory.RegisterMenus();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string lines = log.Texts();

    size_t count = 0;
    const char* const* names = kxCHOGMenuFactory::GetFrameworkMenuNames(count);
    // There are 23 framework menus, each logged as "Registering menu: <name>" in table order; note
    // the capital R, unlike the component lines.
    ASSERT_EQ(count, 23u);
    std::string expected;
    for (size_t i = 0; i < count; ++i)
    {
        expected += std::string("Registering menu: ") + names[i] + "\n";
        const unsigned id = HashString(names[i]);
        // Menus are looked up by name hash, as components are. CreateMenu returns an owned menu
        // that answers the same name and id.
        ASSERT_TRUE(factory.FindCreator(id)) << names[i];
        std::unique_ptr<kxIHOGMenu> menu(factory.CreateMenu(id));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetTypeName(), names[i]);
        EXPECT_EQ(menu->GetTypeId(), id);
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(kxCHOGMainMenu::StaticTypeId(), HashString("kxCHOGMainMenu"));
    // kxCPanel is not among the framework menus, so both the creator lookup and CreateMenu fail.
    EXPECT_FALSE(factory.FindCreator(HashString("kxCPanel")));
    EXPECT_EQ(factory.CreateMenu(HashString("kxCPanel")), nullptr);
}

} // namespace
