// Each component's lines of the level save text: what they are, that they read back, and that a
// text cut anywhere ends the load cleanly.

#include "EntitiesTestSupport.h"

#include "game/entities/SaveLines.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <string>

using namespace TS50;

namespace
{

// One row of the table both tests below walk: a factory for a filled component, the exact text its
// Save must write, and a factory for an empty component of the same class to load into.
struct SSaveCase
{
    // Label given to SCOPED_TRACE and to failure messages so a failing row can be told apart.
    const char* what;
    // Fills a component of the class with something worth saving.
    kxIComponentFactory::CreateFunction make;
    // Exact save text as newline-ended lines. An empty text means the class writes nothing, and
    // the cut test then tries no cuts for that row.
    const char* lines;
    // An empty component of the class to read into.
    kxIComponentFactory::CreateFunction blank;
};

// The two texts differ in their third argument. The expected lines show only "name", so "lzdName"
// is the entry Save leaves out.
kxIComponent* MakeAttributes(kxIEntity* owner)
{
    auto* attributes = new kxCAttributeComponent(owner);
    attributes->AddStringAttribute("name", "REQ-key", true);
    attributes->AddStringAttribute("lzdName", "Key", false);
    attributes->AddBoolAttribute("picked", false);
    attributes->AddBoolAttribute("remain", true);
    return attributes;
}

// A single item: partCount keeps its default, which the expected lines show as -1.
kxIComponent* MakeInventory(kxIEntity* owner)
{
    auto* inventory = new kxCInventoryComponent(owner);
    inventory->collected = true;
    return inventory;
}

// Every field but collected is set, so its lines differ from the single item's in each of the
// first five places.
kxIComponent* MakePartsInventory(kxIEntity* owner)
{
    auto* inventory = new kxCInventoryComponent(owner);
    inventory->partCount = 3;
    inventory->partsHeld = 2;
    inventory->reserved = true;
    inventory->usedUp = true;
    inventory->isTool = true;
    return inventory;
}

kxIComponent* MakeAnimation(kxIEntity* owner)
{
    auto* animation = new kxCAnimatingSpriteComponent(owner);
    animation->active = true;
    animation->animationFile = "scenes/hall/bird.xml";
    return animation;
}

// Only the script file is set. active keeps its default, which is the leading 0 of the expected
// lines.
kxIComponent* MakeParticle(kxIEntity* owner)
{
    auto* particle = new kxCParticleComponent(owner);
    particle->scriptFile = "scenes/hall/smoke.lua";
    return particle;
}

kxIComponent* MakeCollected(kxIEntity* owner)
{
    auto* collectable = new kxCCollectableComponent(owner);
    collectable->collected = true;
    return collectable;
}

kxIComponent* MakeRoulette(kxIEntity* owner)
{
    auto* roulette = new kxCRouletteComponent(owner);
    roulette->collected = true;
    return roulette;
}

// A new component class that saves lines needs a row here with its exact text, or neither test
// covers it.
const SSaveCase kCases[] = {
    // Texts then flags in key order; the display name stays out.
    {"attributes", MakeAttributes, "name\nREQ-key\nstrEnd\npicked\n0\nremain\n1\nboolEnd\n",
     kxCAttributeComponent::Create},
    // Parts, parts held, reserved, used up, tool, collected.
    {"single inventory item", MakeInventory, "-1\n0\n0\n0\n0\n1\n", kxCInventoryComponent::Create},
    {"inventory item of parts", MakePartsInventory, "3\n2\n1\n1\n1\n0\n",
     kxCInventoryComponent::Create},
    {"sprite without an image", kxCSpriteComponent::Create, "0,0\n", kxCSpriteComponent::Create},
    {"collectable", MakeCollected, "1\n", kxCCollectableComponent::Create},
    {"roulette", MakeRoulette, "1\n", kxCRouletteComponent::Create},
    {"animation", MakeAnimation, "1\nscenes/hall/bird.xml\n", kxCAnimatingSpriteComponent::Create},
    {"particle effect", MakeParticle, "0\nscenes/hall/smoke.lua\n", kxCParticleComponent::Create},
    // Lines of their own they have none.
    {"collection list", kxCCollectionListComponent::Create, "", kxCCollectionListComponent::Create},
    {"bonus", kxCBonusComponent::Create, "", kxCBonusComponent::Create},
    {"sparkle", kxCMinigameSparkleComponent::Create, "", kxCMinigameSparkleComponent::Create},
};

// For each row this checks the exact lines, that Load stops right after them, and that the loaded
// component writes the same lines again.
TEST(SaveLines, EveryComponentWritesItsLinesAndReadsThemBack)
{
    for (const SSaveCase& c : kCases)
    {
        // Tags every failure in this iteration with the row's label.
        SCOPED_TRACE(c.what);
        // A fresh owner for each row, so no component from an earlier row hangs on it.
        kxCHOGEntity owner;
        std::unique_ptr<kxIComponent> saved(c.make(&owner));
        TString text;
        saved->Save(text);
        EXPECT_STREQ(text.CStr(), c.lines);

        // Read back from the front of a longer text, and written again the same.
        std::unique_ptr<kxIComponent> loaded(c.blank(&owner));
        // The trailing "next\n" catches a Load that reads past its own lines: the stream would
        // then no longer be exactly "next\n".
        TString stream = text + "next\n";
        // ASSERT ends the whole test at the first failing Load, since the later checks would read
        // a half-loaded component.
        ASSERT_TRUE(loaded->Load(stream));
        EXPECT_STREQ(stream.CStr(), "next\n");
        TString again;
        loaded->Save(again);
        EXPECT_STREQ(again.CStr(), c.lines);
    }
}

// Every strict prefix of the saved text, from empty up to the last newline missing, must make Load
// return false.
TEST(SaveLines, EveryCutOfTheLinesEndsTheLoadCleanly)
{
    for (const SSaveCase& c : kCases)
    {
        kxCHOGEntity owner;
        std::unique_ptr<kxIComponent> saved(c.make(&owner));
        TString text;
        saved->Save(text);
        const std::string lines = text.CStr();
        for (size_t cut = 0; cut < lines.size(); ++cut)
        {
            std::unique_ptr<kxIComponent> loaded(c.blank(&owner));
            // Example: cut 3 of "1\nscenes/hall/bird.xml\n" leaves "1\ns", a flag line and an
            // unended path, and the load must still be refused.
            TString stream(lines.substr(0, cut).c_str());
            EXPECT_FALSE(loaded->Load(stream)) << c.what << " cut at " << cut;
        }
    }
}

// Loads the attribute lines by hand and queries each value, then checks which later calls change
// the saved text.
TEST(SaveLines, AttributesReadBackAsSaved)
{
    kxCHOGEntity owner;
    kxCAttributeComponent attributes(&owner);
    TString text = "name\nREQ-key\nstrEnd\npicked\n0\nremain\n1\nboolEnd\n";
    ASSERT_TRUE(attributes.Load(text));
    EXPECT_STREQ(attributes.GetStringAttribute("name").CStr(), "REQ-key");
    EXPECT_FALSE(attributes.HasDisplayName());
    EXPECT_TRUE(attributes.HasBoolAttribute("picked"));
    EXPECT_FALSE(attributes.GetBoolAttribute("picked"));
    EXPECT_TRUE(attributes.GetBoolAttribute("remain"));
    // What was read is saved again, and an attribute added later keeps the values read.
    attributes.AddStringAttribute("name", "other", false);
    TString again;
    attributes.Save(again);
    EXPECT_STREQ(again.CStr(), "name\nREQ-key\nstrEnd\npicked\n0\nremain\n1\nboolEnd\n");
    // An unknown text attribute reads as empty, and setting an unknown flag does not create it.
    EXPECT_STREQ(attributes.GetStringAttribute("missing").CStr(), "");
    attributes.SetBoolAttribute("missing", true);
    EXPECT_FALSE(attributes.HasBoolAttribute("missing"));

    // The clone saves everything, the display name too.
    attributes.AddStringAttribute("lzdName", "Key", false);
    std::unique_ptr<kxIComponent> clone(attributes.Clone(&owner));
    TString cloned;
    clone->Save(cloned);
    EXPECT_NE(cloned.Find("lzdName", 0), -1);
}

// A loaded sprite position is held until PostLoad, which then moves both the component and its
// sprite.
TEST(SaveLines, SpritePositionComesBackAfterTheLoad)
{
    kxCHOGEntity owner;
    kxCSpriteComponent saved(&owner);
    // A platform sprite gives MoveTo and PostLoad something to move, and GetPosition below reads
    // it back.
    saved.sprite = kxCPlatformCV::CreateSprite();
    saved.MoveTo({512, -384});
    TString text;
    saved.Save(text);
    EXPECT_STREQ(text.CStr(), "512,-384\n");

    kxCSpriteComponent loaded(&owner);
    loaded.sprite = kxCPlatformCV::CreateSprite();
    ASSERT_TRUE(loaded.Load(text));
    EXPECT_EQ(loaded.position, TVec2i(0, 0)) << "moved only once every entity is read";
    loaded.PostLoad();
    EXPECT_EQ(loaded.position, TVec2i(512, -384));
    EXPECT_EQ(loaded.sprite->GetPosition(), TVec2i(512, -384));
}

// A sprite line must be two 32-bit signed integers joined by a comma on one line. Anything else is
// refused, and the text is left unread.
TEST(SaveLines, DamagedNumbersAreRefused)
{
    const struct
    {
        const char* text;
        bool loads;
    } sprite[] = {
        {"12,-34\n", true},        {"2147483647,0\n", true},
        {"2147483648,0\n", false}, {"-2147483649,0\n", false},
        {"12\n34,5\n", false},     {"a,1\n", false},
        {",1\n", false},           {"1,\n", false},
    };
    // 2147483647 is the largest 32-bit int and loads, while one step past either end is refused.
    // "12\n34,5\n" fails because its first line has no comma.
    for (const auto& c : sprite)
    {
        kxCHOGEntity owner;
        kxCSpriteComponent component(&owner);
        TString text = c.text;
        EXPECT_EQ(component.Load(text), c.loads) << c.text;
        if (!c.loads)
        {
            EXPECT_STREQ(text.CStr(), c.text) << "a refused line stays in the text";
        }
    }
    kxCHOGEntity owner;
    kxCSpriteComponent component(&owner);
    TString text = "12,-34\n";
    ASSERT_TRUE(component.Load(text));
    // A good line fills loadedPosition, not position, which waits for PostLoad.
    EXPECT_EQ(component.loadedPosition, TVec2i(12, -34));

    kxCInventoryComponent inventory(&owner);
    // A part count past the int range is refused, and partCount keeps its default of -1.
    TString big = "99999999999\n0\n0\n0\n0\n1\n";
    EXPECT_FALSE(inventory.Load(big));
    EXPECT_EQ(inventory.partCount, -1);
}

} // namespace
