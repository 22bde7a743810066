/*
 * Builds a table from entity name prefixes to lists of component type ids, and makes entities from
 * it. The constructor expands each kind row into one map entry per prefix, every list starting
 * with the attribute and sprite components, and keeps the prefixes in row order for PickKindOf to
 * test. CreateEntity with a name picks the kind, finds its ids and has the component factory make
 * each one. The bare CreateEntity serves readers that fill in components from saved text.
 */
#include "game/entities/kxCHOGEntityFactory.h"

#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxIComponentFactory.h"

#include "game/framework/TextHelpers.h"

#include <initializer_list>

namespace TS50
{

kxIEntityFactory* gEntityFactory = nullptr;

namespace
{

// The kinds in the order a name is tested against them. Each row's prefixes share its
// component list; the components are named by class, whose hashed name is their type id, so
// kinds may list classes that other parts of the game register later.
struct SKindRow
{
    std::initializer_list<const char*> prefixes;
    std::initializer_list<const char*> components;
};

// Row order matters because PickKindOf takes the first prefix found anywhere in the name: a name
// holding both "FLP-" and "PCK-" gets the flipsaw kind, since its row comes first; "Background",
// "MASK-" and "CMN-" get only the attribute and sprite components.
const SKindRow kKindRows[] = {
    {{"SKP-"}, {"kxCCollectableComponent", "kxCSkipComponent"}},
    {{"JTD-"}, {"kxCJoinTheDotsComponent"}},
    {{"BNS-"}, {"kxCCollectableComponent", "kxCBonusComponent", "kxCMinigameSparkleComponent"}},
    {{"TUT-"}, {"kxCTutorialComponent", "kxCAnimatingSpriteComponent", "kxCParticleComponent"}},
    {{"TOTL-"},
     {"kxCRouletteComponent", "kxCCollectionListComponent", "kxCMinigameSparkleComponent"}},
    {{"TOT-"}, {"kxCRouletteComponent", "kxCMinigameSparkleComponent"}},
    {{"REQ-"},
     {"kxCCollectableComponent", "kxCCollectionListComponent", "kxCMinigameSparkleComponent"}},
    {{"DIF-"}, {"kxCSpotTheDiffComponent", "kxCMinigameSparkleComponent"}},
    {{"PRS-"}, {"kxCPairsComponent", "kxCMinigameSparkleComponent"}},
    {{"ANM-"}, {"kxCAnimatingSpriteComponent"}},
    {{"PAR-"}, {"kxCParticleComponent"}},
    {{"ROT-"}, {"kxCRotateComponent", "kxCMinigameSparkleComponent"}},
    {{"FLP-"}, {"kxCFlipsawComponent", "kxCMinigameSparkleComponent"}},
    {{"JIG-"}, {"kxCJigsawComponent", "kxCMinigameSparkleComponent"}},
    {{"MSG-"}, {"kxCHintComponent"}},
    {{"PRE-"}, {"kxCCollectableComponent", "kxCLockComponent"}},
    {{"INV-", "TLZ-"}, {"kxCInventoryComponent"}},
    {{"NAVN-", "NAVNE-", "NAVE-", "NAVSE-", "NAVS-", "NAVSW-", "NAVW-", "NAVNW-", "NAVIN-"},
     {"kxCNavigationComponent"}},
    {{"Background", "MASK-", "CMN-"}, {}},
    {{"PCK-"}, {"kxCRandomSelectionComponent"}},
    {{"SUB", "SUBH"}, {"kxCParticleComponent", "kxCSubSceneComponent"}},
    {{"HOT-"}, {"kxCCollectableComponent", "kxCHotComponent"}},
};

// Tested before every prefix, so "SKP-TUT-arrow" is a tutorial entity even though the "SKP-" row
// comes first.
const char kTutorialKind[] = "TUT-";
// Both this and the tutorial kind are also keys of kKindRows, so the lookup in CreateEntity(name)
// finds every kind PickKindOf can answer.
const char kFallbackKind[] = "MASK-";

} // namespace

kxCHOGEntityFactory::kxCHOGEntityFactory()
{
    for (const SKindRow& row : kKindRows)
    {
        // Every kind starts with its attributes and its sprite.
        std::vector<unsigned> typeIds = {HashString("kxCAttributeComponent"),
                                         HashString("kxCSpriteComponent")};
        for (const char* component : row.components)
            typeIds.push_back(HashString(component));
        for (const char* prefix : row.prefixes)
        {
            mPrefixes.emplace_back(prefix);
            // emplace leaves an existing entry in place, so a prefix repeated in a later row would
            // keep the earlier row's list while still being added to mPrefixes a second time.
            mKinds.emplace(prefix, typeIds);
        }
    }
}

kxIEntity* kxCHOGEntityFactory::CreateEntity()
{
    return new kxCHOGEntity();
}

kxIEntity* kxCHOGEntityFactory::CreateEntity(const TString& name)
{
    const auto kind = mKinds.find(PickKindOf(name.CStr()));
    return kind == mKinds.end() ? nullptr : CreateEntity(kind->second);
}

kxIEntity* kxCHOGEntityFactory::CreateEntity(const std::vector<unsigned>& typeIds)
{
    // Without a component factory the entity comes back with no components at all, not even
    // attributes.
    kxIEntity* entity = new kxCHOGEntity();
    if (!gComponentFactory)
        return entity;
    for (const unsigned typeId : typeIds)
    {
        kxIComponent* component = gComponentFactory->CreateComponent(entity, typeId);
        if (component && !entity->InsertComponent(typeId, component))
            delete component; // a list naming one type twice keeps the first
    }
    return entity;
}

TString kxCHOGEntityFactory::PickKind(const TString& name) const
{
    return PickKindOf(name.CStr()).c_str();
}

const std::string& kxCHOGEntityFactory::PickKindOf(std::string_view name) const
{
    // Function-local statics give the returned reference lasting storage; the other answers are
    // references into mPrefixes, valid as long as the factory.
    static const std::string kTutorial = kTutorialKind;
    static const std::string kFallback = kFallbackKind;
    // find matches anywhere in the name, not only at its start: "doorNAVN-1" picks "NAVN-".
    if (name.find(kTutorial) != std::string_view::npos)
        return kTutorial;
    for (const std::string& prefix : mPrefixes)
        if (name.find(prefix) != std::string_view::npos)
            return prefix;
    return kFallback;
}

const std::vector<unsigned>* kxCHOGEntityFactory::FindKind(const TString& kind) const
{
    // The std::less<> comparator lets the map compare a string_view directly, without building a
    // std::string for the lookup.
    const auto found = mKinds.find(std::string_view(kind.CStr()));
    return found == mKinds.end() ? nullptr : &found->second;
}

} // namespace TS50
