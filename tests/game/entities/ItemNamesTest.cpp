// Names as the designer writes them: act tags, items, parts, tools, locks and display names.

#include "tests/game/entities/EntitiesTestSupport.h"

#include "game/entities/ItemNames.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/play/kxCHOGListPanel.h"

#include <string>

using namespace TS50;

namespace
{

TEST(ItemNames, ExtractTaggedNumber)
{
    // Each row gives the tag, the input name, the expected number (-1 when no tag is followed by a
    // digit), and the name left once the tag, its digits and one following dash, if there is one,
    // are cut.
    const struct
    {
        const char* tag;
        const char* name;
        int number;
        const char* rest;
    } cases[] = {
        {"ACT", "ACT2-key", 2, "key"},
        {"ACT", "PRE-ACT2-door", 2, "PRE-door"},
        {"ACT", "key-ACT12", 12, "key-"},
        {"ACT", "ACTX-key", -1, "ACTX-key"},
        {"ACT", "key-ACT", -1, "key-ACT"},
        // The first tag followed by a digit counts.
        {"ACT", "ACTOR-ACT3-x", 3, "ACTOR-x"},
        {"SUBH", "SUBH12", 12, ""},
        // A number beyond int is refused and the name kept.
        {"ACT", "ACT99999999999-key", -1, "ACT99999999999-key"},
        {"ACT", "ACT2147483647-key", 2147483647, "key"},
    };
    for (const auto& c : cases)
    {
        TString name = c.name;
        // For PRE-ACT2-door, the tag at index 4 is followed by 2, so ACT2- is cut, leaving
        // PRE-door and returning 2.
        EXPECT_EQ(ExtractTaggedNumber(c.tag, name), c.number) << c.name;
        EXPECT_STREQ(name.CStr(), c.rest) << c.name;
    }
}

TEST(ItemNames, PathsAndPrefixes)
{
    TString name = "INV-gem-3";
    // Removes everything up to and including the first dash; a name without a dash is left as it
    // is.
    StripNamePrefix(name);
    EXPECT_STREQ(name.CStr(), "gem-3");
    TString plain = "door";
    StripNamePrefix(plain);
    EXPECT_STREQ(plain.CStr(), "door");
    // Returns the index of the last match, 3 in a-b-c, or -1 when there is none.
    EXPECT_EQ(FindLast("a-b-c", "-"), 3);
    EXPECT_EQ(FindLast("abc", "-"), -1);
    // The particle path joins the folder as given, the name and .lua; the scene fx path always
    // sits under fx/scenefx/.
    EXPECT_STREQ(MakeParticleScriptPath("smoke", "scenes/hall/").CStr(), "scenes/hall/smoke.lua");
    EXPECT_STREQ(MakeSceneFxScriptPath("unlock").CStr(), "fx/scenefx/unlock.lua");
}

class ItemAlgebra : public entitiestest::FactoryTest
{
protected:
    // Returns null when the entity has no inventory component, because a failed GetComponent
    // leaves the out parameter untouched.
    static kxCInventoryComponent* Inventory(kxIEntity* entity)
    {
        kxCInventoryComponent* inventory = nullptr;
        GetComponent(entity, inventory);
        return inventory;
    }
};

TEST_F(ItemAlgebra, LocksTakeItemsNamedBetweenDashes)
{
    // A lock lists the items it needs between dashes, so PRE-key-door needs key. Using key removes
    // that name, which leaves PRE-door with nothing required.
    auto lock = MakeEntity("PRE-key-door");
    auto key = MakeEntity("INV-key");
    EXPECT_FALSE(HasNoRequirementsLeft(lock.get()));
    EXPECT_TRUE(CanUseItemOn(lock.get(), key.get()));
    UseItemOn(key.get(), lock.get());
    EXPECT_STREQ(GetEntityName(lock.get()).CStr(), "PRE-door");
    EXPECT_TRUE(HasNoRequirementsLeft(lock.get()));

    auto ring = MakeEntity("PRE-keyring-door");
    // Matching is by whole dash-separated names, so key does not fit keyring; a null item fits
    // nothing.
    EXPECT_FALSE(CanUseItemOn(ring.get(), key.get()));
    EXPECT_FALSE(CanUseItemOn(ring.get(), nullptr));
    // Something that is not an inventory item opens nothing.
    auto lamp = MakeEntity("REQ-key");
    // REQ-key carries the name key but has no inventory component, so it cannot be used on the
    // lock.
    EXPECT_FALSE(CanUseItemOn(lock.get(), lamp.get()));
}

TEST_F(ItemAlgebra, PartsToolsAndIcons)
{
    auto gem = MakeEntity("INV-gem-3");
    kxCInventoryComponent* parts = Inventory(gem.get());
    // The trailing 3 is read as a part count, and one part is held when the item is created.
    EXPECT_EQ(parts->partCount, 3);
    EXPECT_EQ(parts->partsHeld, 1);
    // Names by parts held: with 1 or 2 of 3 parts, the name keeps its count, gem-3; with all 3, it
    // becomes gem. Index 0 is unused.
    const char* names[] = {"", "gem-3", "gem-3", "gem"};
    for (int held = 1; held <= 3; ++held)
    {
        parts->partsHeld = held;
        EXPECT_STREQ(parts->GetItemName().CStr(), names[held]) << held;
    }
    EXPECT_STREQ(parts->GetIconPath().CStr(), "inventoryIcons/gem.png");

    auto key = MakeEntity("INV-key");
    EXPECT_EQ(Inventory(key.get())->partCount, -1);
    EXPECT_FALSE(Inventory(key.get())->isTool);
    EXPECT_STREQ(Inventory(key.get())->GetItemName().CStr(), "key");
    // Passing true gives the icon variant with C before the extension.
    EXPECT_STREQ(Inventory(key.get())->GetIconImagePath(true).CStr(), "inventoryIcons/keyC.png");
    EXPECT_STREQ(Inventory(key.get())->GetIconImagePath(false).CStr(), "inventoryIcons/key.png");

    // A part count beyond int leaves a single item.
    auto huge = MakeEntity("INV-gem-99999999999");
    // 99999999999 does not fit in an int, so the suffix is not taken as a count and partCount
    // stays -1, as for a plain item.
    EXPECT_EQ(Inventory(huge.get())->partCount, -1);

    auto hammer = MakeEntity("TLZ-hammer");
    auto nail = MakeEntity("PRE-hammer-hammer-nail");
    EXPECT_TRUE(Inventory(hammer.get())->isTool);
    // A fitting tool is returned but not used up, and only one of the two hammer requirements is
    // removed, leaving PRE-hammer-nail.
    EXPECT_EQ(CombineInventoryItems(Inventory(hammer.get()), nail.get()), hammer.get());
    EXPECT_FALSE(Inventory(hammer.get())->usedUp);
    EXPECT_STREQ(GetEntityName(nail.get()).CStr(), "PRE-hammer-nail");
}

TEST_F(ItemAlgebra, CombiningWorksBothWays)
{
    // The held item fits the other's list: the held item is used up.
    auto stick = MakeEntity("INV-stick");
    auto torch = MakeEntity("INV-stick-torch");
    // The item that gave itself up is returned, here stick. Its name is removed from the other
    // item, so INV-stick-torch becomes INV-torch.
    EXPECT_EQ(CombineInventoryItems(Inventory(stick.get()), torch.get()), stick.get());
    EXPECT_TRUE(Inventory(stick.get())->usedUp);
    EXPECT_STREQ(GetEntityName(torch.get()).CStr(), "INV-torch");

    // The other fits the held item's list: the other is used up.
    auto oil = MakeEntity("INV-oil");
    auto lamp = MakeEntity("INV-oil-lamp");
    EXPECT_EQ(CombineInventoryItems(Inventory(lamp.get()), oil.get()), oil.get());
    EXPECT_TRUE(Inventory(oil.get())->usedUp);
    EXPECT_FALSE(Inventory(lamp.get())->usedUp);
    EXPECT_STREQ(GetEntityName(lamp.get()).CStr(), "INV-lamp");

    auto rope = MakeEntity("INV-rope");
    // rope appears in neither list, so nothing combines; a null held item also gives null.
    EXPECT_EQ(CombineInventoryItems(Inventory(rope.get()), lamp.get()), nullptr);
    EXPECT_EQ(CombineInventoryItems(nullptr, lamp.get()), nullptr);
}

TEST_F(ItemAlgebra, DisplayNamesComeFromTheName)
{
    const struct
    {
        const char* name;
        const char* display;
    } cases[] = {
        {"REQ-old_lamp", "old lamp"},
        {"REQ-a-b_c", "b c"},
        {"lamp", "lamp"},
    };
    for (const auto& c : cases)
    {
        kxCHOGEntity entity;
        kxCAttributeComponent attributes(&entity);
        attributes.AddStringAttribute("name", c.name, true);
        // The display name drops the prefix and everything up to the last dash, then turns
        // underscores into spaces. For example, REQ-a-b_c becomes b c, and lamp stays lamp.
        kxCCollectionListComponent::MakeDisplayName(&attributes);
        EXPECT_STREQ(attributes.GetStringAttribute("lzdName").CStr(), c.display) << c.name;
        // The display name is made again, never saved.
        TString text;
        attributes.Save(text);
        EXPECT_EQ(text.Find("lzdName", 0), -1);
    }
}

TEST_F(ItemAlgebra, FindListGetsTheDisplayNameAndItsFinds)
{
    kxCHOGListPanel list;
    auto lamp = MakeEntity("REQ-old_lamp");
    kxCCollectionListComponent* listed = nullptr;
    ASSERT_TRUE(GetComponent(lamp.get(), listed));
    // Adding the same entity again merges into one entry under its display name instead of adding
    // a second entry.
    listed->AddToFindList(&list);
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(lamp.get(), collectable));
    // Marking the entity collected before the second add makes that add count as already found.
    collectable->collected = true;
    listed->AddToFindList(&list);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_STREQ(list.GetEntries()[0]->name.CStr(), "old lamp");
    // Listed twice, one of them found already.
    EXPECT_EQ(list.GetEntries()[0]->remaining, 1);

    // Without a collectable nothing is listed.
    kxCHOGEntity bare;
    // A list component whose entity has no collectable adds no entry, so the count stays at 1.
    kxCCollectionListComponent alone(&bare);
    alone.AddToFindList(&list);
    EXPECT_EQ(list.GetEntries().size(), 1u);
}

} // namespace
