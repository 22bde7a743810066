// The components that give entities their roles in a level: navigation arrows, act triggers,
// hints, close-up openers, locks and the markers.

#include "tests/game/entities/EntitiesTestSupport.h"
#include "tests/game/framework/FrameworkTestSupport.h"

#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxCWebPageComponent.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <string>
#include <vector>

using namespace TS50;

namespace
{

using LevelComponents = entitiestest::FactoryTest;

// An entity of no particular kind named name, with a component of class T.
template <class T> std::unique_ptr<kxIEntity> EntityWith(const char* name, T*& component)
{
    // The entity is created with no name, so the attribute component is added by hand rather than
    // coming from a name's kind.
    std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity());
    auto* attributes = static_cast<kxCAttributeComponent*>(
        entity->AddComponent(kxCAttributeComponent::StaticTypeId()));
    // The name is in place before T is added, so a later InitLua on T can read it.
    attributes->AddStringAttribute("name", name, true);
    // The entity owns the component, so the caller's pointer is valid only as long as the returned
    // entity lives.
    component = static_cast<T*>(entity->AddComponent(T::StaticTypeId()));
    return entity;
}

// The letters after "NAV" pick a direction clockwise from N = 0 to NW = 7, and IN gives 8. Any
// prefix that is not exactly one of these, such as NAVX, NAVNX, NAVSWW or a name with no NAV,
// gives 4, the same value as S. A bare "NAVNE" with no dash still gives 1.
TEST_F(LevelComponents, NavigationDirectionsComeFromTheNamePrefix)
{
    const struct
    {
        const char* name;
        int direction;
    } cases[] = {
        {"NAVN-hall", 0},  {"NAVNE-hall", 1}, {"NAVE-hall", 2},   {"NAVSE-hall", 3},
        {"NAVS-hall", 4},  {"NAVSW-hall", 5}, {"NAVW-hall", 6},   {"NAVNW-hall", 7},
        {"NAVIN-hall", 8}, {"NAVX-hall", 4},  {"NAVNX-hall", 4},  {"NAVS", 4},
        {"NAVNE", 1},      {"hall", 4},       {"NAVSWW-hall", 4},
    };
    for (const auto& c : cases)
    {
        kxCNavigationComponent* navigation = nullptr;
        auto entity = EntityWith(c.name, navigation);
        // With no settings, InitLua sets the direction from the name but finds no target.
        navigation->InitLua(nullptr);
        EXPECT_EQ(navigation->direction, c.direction) << c.name;
        EXPECT_TRUE(navigation->target.IsEmpty()) << c.name;
    }
}

// For act n, a token "nACTk" after the base turns the level into "base-ACTk"; with no matching
// token the base stays plain. In "hall-2ACT2-3ACTX", act 2 gives "hall-ACT2", while act 3 matches
// "3ACTX", whose X gives plain "hall". Numbers are compared whole, so "12ACT4" matches act 12 but
// not act 2, and the order of the tokens does not matter.
TEST_F(LevelComponents, NavigationTargetsDependOnTheAct)
{
    const struct
    {
        const char* target;
        int act;
        const char* level;
    } cases[] = {
        {"hall-2ACT2-3ACTX", 2, "hall-ACT2"},
        {"hall-2ACT2-3ACTX", 3, "hall"},
        {"hall-2ACT2-3ACTX", 1, "hall"},
        {"hall-3ACTX-2ACT2", 2, "hall-ACT2"},
        {"hall-12ACT4", 12, "hall-ACT4"},
        {"hall-12ACT4", 2, "hall"},
        {"hall", 2, "hall"},
        {"hall", 0, "hall"},
    };
    // One component serves every case; only its target changes.
    kxCNavigationComponent* navigation = nullptr;
    auto entity = EntityWith("NAVE-door", navigation);
    for (const auto& c : cases)
    {
        navigation->target = c.target;
        EXPECT_STREQ(navigation->GetTargetLevel(c.act).CStr(), c.level)
            << c.target << " in act " << c.act;
    }
}

// InitLua looks up the name after the NAV prefix. "hall-gate" is found directly and gives
// "garden". For "NAVIN-old-door" there is no "old-door" key, so the shorter "door" gives "cellar".
// "attic" matches nothing and leaves the target empty.
TEST_F(LevelComponents, NavigationTargetFallsBackToTheShorterKey)
{
    kxCAttributeSet settings;
    settings.Set("door", "cellar");
    settings.Set("hall-gate", "garden");
    settings.Set("web", "https://example.org/");

    kxCNavigationComponent* navigation = nullptr;
    auto full = EntityWith("NAVW-hall-gate", navigation);
    navigation->InitLua(&settings);
    EXPECT_STREQ(navigation->target.CStr(), "garden");
    EXPECT_EQ(navigation->direction, 6);

    auto shorter = EntityWith("NAVIN-old-door", navigation);
    navigation->InitLua(&settings);
    EXPECT_STREQ(navigation->target.CStr(), "cellar");

    auto none = EntityWith("NAVN-attic", navigation);
    navigation->InitLua(&settings);
    EXPECT_TRUE(navigation->target.IsEmpty());

    // A web page reads its address from the same settings under the name after "WEB-".
    kxCWebPageComponent* page = nullptr;
    auto link = EntityWith("WEB-web", page);
    page->InitLua(&settings);
    EXPECT_STREQ(page->address.CStr(), "https://example.org/");
    // The clone gets no InitLua call here, and its address starts empty.
    std::unique_ptr<kxIComponent> clone(page->Clone(link.get()));
    EXPECT_TRUE(static_cast<kxCWebPageComponent*>(clone.get())->address.IsEmpty());
}

// IsInAct reads an optional "ACT" prefix and then numbers joined by "-". It compares each number
// whole: "ACT2-3" is not in act 23, and "2" is not in act 20. A trailing "-" is ignored.
TEST_F(LevelComponents, ActListsNameTheirActs)
{
    const struct
    {
        const char* list;
        std::vector<int> in;
        std::vector<int> out;
    } cases[] = {
        {"ACT2-3", {2, 3}, {0, 1, 4, 23}},
        {"2", {2}, {0, 1, 20}},
        {"ACT12", {12}, {1, 2}},
        {"1-ACT4-7", {1, 4, 7}, {0, 2, 14}},
        // An empty list (an ACTX layer) and a damaged one are in no act, not in act 0.
        {"", {}, {0, 1, 2}},
        {"ACTX", {}, {0, 1}},
        {"ACT2-", {2}, {0}},
    };
    kxCActTriggerComponent* trigger = nullptr;
    auto entity = EntityWith("PCK-vase", trigger);
    for (const auto& c : cases)
    {
        trigger->actList = c.list;
        for (int act : c.in)
            EXPECT_TRUE(trigger->IsInAct(act)) << c.list << " act " << act;
        for (int act : c.out)
            EXPECT_FALSE(trigger->IsInAct(act)) << c.list << " act " << act;
    }
}

// AddAct appends an act number after a "-" and keeps the list's existing "ACT" prefix. It skips a
// number already listed and ignores a token with no number.
TEST_F(LevelComponents, AddingActsKeepsEachOnce)
{
    kxCActTriggerComponent* trigger = nullptr;
    auto entity = EntityWith("PCK-vase", trigger);
    trigger->actList = "ACT2-3";
    trigger->AddAct("ACT3");
    EXPECT_STREQ(trigger->actList.CStr(), "ACT2-3");
    trigger->AddAct("ACT5");
    EXPECT_STREQ(trigger->actList.CStr(), "ACT2-3-5");
    trigger->AddAct("X");
    EXPECT_STREQ(trigger->actList.CStr(), "ACT2-3-5") << "a token naming no act adds nothing";

    kxCActTriggerComponent* copy = nullptr;
    auto other = EntityWith("PCK-vase", copy);
    // CopyActsFrom merges the other trigger's acts into this list. Into an empty list they go as
    // bare numbers. Into "ACT3" only 2 and 5 are appended. An empty source leaves the list
    // unchanged.
    copy->CopyActsFrom(*trigger);
    EXPECT_STREQ(copy->actList.CStr(), "2-3-5") << "copied acts are written as numbers";
    copy->actList = "ACT3";
    copy->CopyActsFrom(*trigger);
    EXPECT_STREQ(copy->actList.CStr(), "ACT3-2-5");
    trigger->actList = "";
    copy->CopyActsFrom(*trigger);
    EXPECT_STREQ(copy->actList.CStr(), "ACT3-2-5");
}

// LoadActList looks up the setting under the last dash-separated part of the name, "vase" for
// "PCK-blue-vase", and fills actList only while it is empty. That is why the "3" set by hand
// survives the second call.
TEST_F(LevelComponents, ActListsLoadFromTheSettingOfTheLastPartOnlyWhenEmpty)
{
    kxCAttributeSet settings;
    settings.Set("vase", "ACT1-2");
    kxCActTriggerComponent* trigger = nullptr;
    auto entity = EntityWith("PCK-blue-vase", trigger);
    trigger->LoadActList(&settings);
    EXPECT_STREQ(trigger->actList.CStr(), "ACT1-2");
    trigger->actList = "3";
    trigger->LoadActList(&settings);
    EXPECT_STREQ(trigger->actList.CStr(), "3");
    // IsEntityInAct goes through the entity's trigger; an entity without one counts as in every
    // act.
    EXPECT_TRUE(IsEntityInAct(entity.get(), 3));
    EXPECT_FALSE(IsEntityInAct(entity.get(), 1));
    auto plain = MakeEntity("REQ-cup");
    EXPECT_TRUE(IsEntityInAct(plain.get(), 7)) << "no trigger: in every act";
}

// Returns "text of " plus the label, so the shown text reveals which label was asked for.
class TLabelTable : public kxIStringTable
{
public:
    TString GetString(const TString& label) override { return TString("text of ") + label; }
};

// Records each text it is given into a vector owned by the test, which must outlive this object.
class TRecordingDialogue : public kxCHintComponent::FncShowHintDialogue
{
public:
    explicit TRecordingDialogue(std::vector<std::string>& shown) : mShown(shown) {}
    void operator()(const TString& text) override { mShown.push_back(text.CStr()); }

private:
    std::vector<std::string>& mShown;
};

// "MSG-locked-door" asks for the label "hint-locked-door": the "MSG" prefix is replaced by "hint".
TEST_F(LevelComponents, HintsShowTheirTextInTheDialogue)
{
    TLabelTable table;
    std::vector<std::string> shown;
    auto message = MakeEntity("MSG-locked-door");
    kxCHintComponent::ShowHintFor(message.get()); // nothing installed: nothing shown
    gStringTable = &table;
    gShowHintDialogue = std::make_unique<TRecordingDialogue>(shown);
    kxCHintComponent::ShowHintFor(message.get());
    // Both globals are cleared before the check, so none of them still points at the local table
    // or at a dialogue that writes into the local vector.
    gStringTable = nullptr;
    gShowHintDialogue.reset();
    EXPECT_EQ(shown, std::vector<std::string>{"text of hint-locked-door"});
}

// The target scene is the number right after "SUB" or "SUBH". With no number the target is -1, and
// "SUBH-SUB4-x" also gives -1 because only the leading tag is read. Every opener carries a
// particle component, and here it has the twinkle script unless the target is 0, so -1 twinkles
// too.
TEST_F(LevelComponents, CloseUpOpenersReadTheirTargetAndTwinkleForCasualPlayers)
{
    const struct
    {
        const char* name;
        int target;
    } cases[] = {
        {"SUBH3-chest", 3},  {"SUB2-drawer", 2}, {"SUB-box", -1},
        {"SUBH-SUB4-x", -1}, {"SUB0-main", 0},   {"SUB12", 12},
    };
    for (const auto& c : cases)
    {
        auto entity = MakeEntity(c.name);
        kxCSubSceneComponent* opener = nullptr;
        ASSERT_TRUE(GetComponent(entity.get(), opener)) << c.name;
        EXPECT_EQ(opener->targetScene, c.target) << c.name;
        kxCParticleComponent* particle = nullptr;
        ASSERT_TRUE(GetComponent(entity.get(), particle));
        EXPECT_EQ(particle->scriptFile == kxCSubSceneComponent::TwinkleScript, c.target != 0)
            << c.name;
    }
}

// The player's mode is the profile manager's, which keeps its players on disk.
using CloseUpOpeners = entitiestest::FactoryTestOn<gametest::GameFolderTest>;

// The profile created with false as NewProfile's second argument is current when the drawer is
// made, and the drawer gets an empty particle script. The manager is deleted and nulled before the
// checks, so it does not outlive the test.
TEST_F(CloseUpOpeners, DoNotTwinkleOutsideCasualMode)
{
    kxCProfileManager::Create();
    ASSERT_TRUE(gProfileManager->NewProfile("Bo", false));
    auto challenge = MakeEntity("SUB2-drawer");
    delete gProfileManager;
    gProfileManager = nullptr;
    kxCParticleComponent* particle = nullptr;
    ASSERT_TRUE(GetComponent(challenge.get(), particle));
    EXPECT_TRUE(particle->scriptFile.IsEmpty()) << "no twinkle outside casual mode";
}

// A "SKP-" entity is already collected as soon as it is made.
TEST_F(LevelComponents, SkipMarkersCollectThemselves)
{
    auto skip = MakeEntity("SKP-intro");
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(skip.get(), collectable));
    EXPECT_TRUE(collectable->collected);
}

// Each component's own lines: saved, read back into a fresh component and saved again alike;
// every shorter text fails to load.
TEST_F(LevelComponents, SaveLinesRoundTripAndCutTextsFail)
{
    auto entity = MakeEntity("NAVSW-hall");
    // These components live on the stack, each given the entity through its constructor.
    kxCNavigationComponent navigation(entity.get());
    navigation.target = "hall-2ACT2";
    navigation.direction = 5;
    kxCActTriggerComponent trigger(entity.get());
    trigger.actList = "ACT2-3";
    kxCSubSceneComponent opener(entity.get());
    opener.targetScene = -1;
    kxCWebPageComponent page(entity.get());
    page.address = "https://example.org/a?b=c";

    // The exact save text of each component, one "\n"-ended line per field; navigation writes its
    // target and then its direction.
    const struct
    {
        kxIComponent* component;
        const char* lines;
    } cases[] = {
        {&navigation, "hall-2ACT2\n5\n"},
        {&trigger, "ACT2-3\n"},
        {&opener, "-1\n"},
        {&page, "https://example.org/a?b=c\n"},
    };
    for (const auto& c : cases)
    {
        const std::string name = c.component->GetTypeName();
        TString saved;
        c.component->Save(saved);
        EXPECT_STREQ(saved.CStr(), c.lines) << name;
        std::unique_ptr<kxIComponent> fresh(
            gComponentFactory->CreateComponent(entity.get(), c.component->GetTypeId()));
        // The "next\n" after the saved text shows that Load consumes exactly its own lines and
        // leaves the rest in text, which it edits in place.
        TString text = saved + "next\n";
        ASSERT_TRUE(fresh->Load(text)) << name;
        EXPECT_STREQ(text.CStr(), "next\n") << name;
        TString again;
        fresh->Save(again);
        EXPECT_STREQ(again.CStr(), c.lines) << name;

        const std::string whole = c.lines;
        // Every prefix shorter than the whole text must fail, down to the empty one. For
        // navigation, cut 11 leaves "hall-2ACT2\n" with no direction, and cut 12 leaves the "5"
        // without its closing newline.
        for (size_t cut = 0; cut < whole.size(); ++cut)
        {
            std::unique_ptr<kxIComponent> partial(
                gComponentFactory->CreateComponent(entity.get(), c.component->GetTypeId()));
            TString shorter(whole.substr(0, cut).c_str());
            // Stderr from the failing loads is captured and dropped.
            testing::internal::CaptureStderr();
            EXPECT_FALSE(partial->Load(shorter)) << name << " cut at " << cut;
            testing::internal::GetCapturedStderr();
        }
    }
    // Both lines are complete, but "south" cannot be read as the direction number.
    TString damaged("hall\nsouth\n");
    kxCNavigationComponent reader(entity.get());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.Load(damaged)) << "a direction that is no number";
    testing::internal::GetCapturedStderr();
}

TEST_F(LevelComponents, ClonesCopyWhatTravels)
{
    auto entity = MakeEntity("NAVSW-hall");
    kxCNavigationComponent* navigation = nullptr;
    ASSERT_TRUE(GetComponent(entity.get(), navigation));
    navigation->target = "hall";
    // The target travels with the clone; the clone's direction is checked against 4.
    std::unique_ptr<kxIComponent> clone(navigation->Clone(entity.get()));
    auto* copy = static_cast<kxCNavigationComponent*>(clone.get());
    EXPECT_STREQ(copy->target.CStr(), "hall");
    EXPECT_EQ(copy->direction, 4) << "the direction is read again from the name";

    kxCSubSceneComponent opener(entity.get());
    opener.targetScene = 3;
    // targetScene and actList are copied to the clones unchanged.
    clone.reset(opener.Clone(entity.get()));
    EXPECT_EQ(static_cast<kxCSubSceneComponent*>(clone.get())->targetScene, 3);
    kxCActTriggerComponent trigger(entity.get());
    trigger.actList = "4";
    clone.reset(trigger.Clone(entity.get()));
    EXPECT_STREQ(static_cast<kxCActTriggerComponent*>(clone.get())->actList.CStr(), "4");
}

// Locks with the unlock files of the door next to its scene.
class Locks : public entitiestest::FactoryTestOn<gametest::GameFolderTest>
{
protected:
    // Placeholder unlock files for "door" are written only under scenes/hall and fx/scenefx, and
    // Index runs after they are written.
    void SetUp() override
    {
        FactoryTestOn::SetUp();
        for (const char* file : {"scenes/hall/door.xml", "fx/scenefx/door.lua"})
            Write(std::string("assets/") + file, "x");
        Index();
    }

    // Sets the name and folder before FncComponentInit runs over the components, so their
    // initialisation sees both. The folder defaults to scenes/hall/.
    std::unique_ptr<kxIEntity> Make(const char* name, const char* folder = "scenes/hall/")
    {
        std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity(name));
        kxCAttributeComponent* attributes = nullptr;
        EXPECT_TRUE(GetComponent(entity.get(), attributes));
        attributes->AddStringAttribute("name", name, true);
        attributes->AddStringAttribute("folder", folder, true);
        kxIEntity::FncComponentInit init;
        entity->ForEachComponent(init);
        return entity;
    }
};

// "PRE-key-door" asks for the item "key". It accepts INV-key and refuses INV-gem. It accepts the
// three-part "INV-key-3" only once partsHeld reaches 3, and it refuses REQ-key, which has no
// inventory component. Unlocking drops "key-" from the name and adds an animation from door.xml in
// the door's folder. It points the existing particle component at the unlock script and uses the
// key up.
TEST_F(Locks, AcceptOnlyCompleteItemsTheyNameAndUnlockWithTheirFiles)
{
    auto door = Make("PRE-key-door");
    kxCLockComponent* lock = nullptr;
    ASSERT_TRUE(GetComponent(door.get(), lock));
    EXPECT_FALSE(lock->HitTest(TVec2i(0, 0), 0)) << "a lock is never clicked itself";

    auto key = Make("INV-key");
    auto gem = Make("INV-gem");
    auto parts = Make("INV-key-3");
    kxCInventoryComponent* partsInventory = nullptr;
    ASSERT_TRUE(GetComponent(parts.get(), partsInventory));
    partsInventory->partsHeld = 2;
    auto plain = Make("REQ-key");
    EXPECT_TRUE(lock->AcceptsItem(key.get()));
    EXPECT_FALSE(lock->AcceptsItem(gem.get()));
    EXPECT_FALSE(lock->AcceptsItem(parts.get())) << "two of three parts";
    partsInventory->partsHeld = 3;
    EXPECT_TRUE(lock->AcceptsItem(parts.get())) << "all three parts";
    EXPECT_FALSE(lock->AcceptsItem(plain.get())) << "not an inventory item";

    // The door already carries an effect of its own: the unlock effect replaces it there.
    auto* own = static_cast<kxCParticleComponent*>(
        door->AddComponent(kxCParticleComponent::StaticTypeId()));
    own->scriptFile = "scenes/hall/glow.lua";
    // Counted after the door's own effect is added, so the +1 checked below can come only from the
    // animation.
    const size_t components = door->GetComponents().size();

    lock->Unlock(key.get());
    EXPECT_STREQ(GetEntityName(door.get()).CStr(), "PRE-door");
    kxCAnimatingSpriteComponent* animation = nullptr;
    ASSERT_TRUE(GetComponent(door.get(), animation));
    EXPECT_STREQ(animation->animationFile.CStr(), "scenes/hall/door.xml");
    EXPECT_TRUE(animation->active);
    EXPECT_TRUE(animation->hasRememberedPosition);
    kxCParticleComponent* particle = nullptr;
    ASSERT_TRUE(GetComponent(door.get(), particle));
    EXPECT_EQ(particle, own);
    EXPECT_STREQ(particle->scriptFile.CStr(), "fx/scenefx/door.lua");
    EXPECT_TRUE(particle->active);
    EXPECT_EQ(door->GetComponents().size(), components + 1) << "only the animation was added";
    kxCInventoryComponent* keyInventory = nullptr;
    ASSERT_TRUE(GetComponent(key.get(), keyInventory));
    EXPECT_TRUE(keyInventory->usedUp);
}

// No unlock files exist for "chest", so the chest gains no component. Its name still loses "saw-".
// A "TLZ-" tool is never used up, and once renamed the chest no longer accepts the saw.
TEST_F(Locks, ToolsStayAndMissingFilesAreSkipped)
{
    auto chest = Make("PRE-saw-chest", "scenes/cellar/");
    kxCLockComponent* lock = nullptr;
    ASSERT_TRUE(GetComponent(chest.get(), lock));
    auto saw = Make("TLZ-saw");
    ASSERT_TRUE(lock->AcceptsItem(saw.get()));
    const size_t components = chest->GetComponents().size();
    lock->Unlock(saw.get());
    EXPECT_STREQ(GetEntityName(chest.get()).CStr(), "PRE-chest");
    EXPECT_EQ(chest->GetComponents().size(), components);
    kxCInventoryComponent* inventory = nullptr;
    ASSERT_TRUE(GetComponent(saw.get(), inventory));
    EXPECT_FALSE(inventory->usedUp) << "a tool is never used up";
    EXPECT_FALSE(lock->AcceptsItem(saw.get())) << "the chest no longer asks for it";
}

} // namespace
