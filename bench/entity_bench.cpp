// Entities: making, initialising and deleting 2,000 entities by layer name through the entity
// and component factories, against constructing the same components directly, so the ratio is
// the cost of picking the kind from the name and looking the creators up.

#include "BenchRatio.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCSpriteComponent.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Number of layers built per benchmark iteration; it also scales the iteration count into items
// processed, so timings read per entity.
constexpr int kEntities = 2000;

// A level's mix: findable items, inventory items, locks and plain layers.
enum EKind
{
    kFindable,
    kInventory,
    kLock,
    kLayer,
};
// Indexed by EKind, so the order must match the enum; each pattern takes one int. For i = 6, i % 4
// = 2 gives kLock and the name "PRE-key-door6".
const char* const kPatterns[] = {"REQ-lamp_%d", "INV-gem%d-3", "PRE-key-door%d", "MASK-shade%d"};

// Keeps the kind next to the name so the direct path can switch on it without reading the name.
struct SLayer
{
    TString name;
    EKind kind;
};

// Cycles the kinds in enum order, so 2,000 layers give 500 of each; i = 5 yields kInventory named
// "INV-gem5-3".
std::vector<SLayer> MakeLayers()
{
    std::vector<SLayer> layers;
    for (int i = 0; i < kEntities; ++i)
    {
        const EKind kind = static_cast<EKind>(i % 4);
        // The longest pattern plus a four-digit index fits easily in 64 bytes; snprintf would
        // truncate rather than overrun.
        char name[64];
        std::snprintf(name, sizeof name, kPatterns[kind], i);
        layers.push_back({name, kind});
    }
    return layers;
}

// Both benchmarks call this, so naming costs the same on each side; an entity without an attribute
// component is left unnamed.
void Name(kxIEntity* entity, const TString& name)
{
    kxCAttributeComponent* attributes = nullptr;
    if (GetComponent(entity, attributes))
        attributes->AddStringAttribute("name", name, true);
}

// Every component of every entity is initialised before any entity is deleted; clear() keeps the
// vector's capacity for the next iteration.
void InitAndDelete(std::vector<kxIEntity*>& entities)
{
    // One functor serves all entities.
    kxIEntity::FncComponentInit init;
    for (kxIEntity* entity : entities)
        entity->ForEachComponent(init);
    for (kxIEntity* entity : entities)
        delete entity;
    entities.clear();
}

// Files a new T under its static type id, built with the entity that owns it.
template <class T> void Put(kxIEntity* entity)
{
    entity->InsertComponent(T::StaticTypeId(), new T(entity));
}

// Every entity gets attribute and sprite components; findables add collectable, collection list
// and sparkle, inventory items add inventory, locks add only collectable, and plain layers nothing
// more.
kxIEntity* BuildDirectly(const SLayer& layer)
{
    kxIEntity* entity = new kxCHOGEntity();
    Put<kxCAttributeComponent>(entity);
    Put<kxCSpriteComponent>(entity);
    switch (layer.kind)
    {
    case kFindable:
        Put<kxCCollectableComponent>(entity);
        Put<kxCCollectionListComponent>(entity);
        Put<kxCMinigameSparkleComponent>(entity);
        break;
    case kInventory:
        Put<kxCInventoryComponent>(entity);
        break;
    case kLock:
        Put<kxCCollectableComponent>(entity);
        break;
    case kLayer:
        break;
    }
    return entity;
}

// The factories are locals, so the globals that point at them are reset before return.
void ThroughFactories(benchmark::State& state)
{
    kxCHOGComponentFactory components;
    components.RegisterComponents();
    kxCHOGEntityFactory entities;
    gComponentFactory = &components;
    gEntityFactory = &entities;
    const std::vector<SLayer> layers = MakeLayers();
    std::vector<kxIEntity*> made;
    // Reserving up front keeps reallocation out of the timed loop.
    made.reserve(kEntities);
    for (auto _ : state)
    {
        for (const SLayer& layer : layers)
        {
            // Only the name is passed; the layer's kind is not used on this side.
            kxIEntity* entity = gEntityFactory->CreateEntity(layer.name);
            Name(entity, layer.name);
            made.push_back(entity);
        }
        InitAndDelete(made);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
    gComponentFactory = nullptr;
    gEntityFactory = nullptr;
}

// Same loop as the factory side with BuildDirectly in place of CreateEntity, so only entity
// creation differs.
void Directly(benchmark::State& state)
{
    const std::vector<SLayer> layers = MakeLayers();
    std::vector<kxIEntity*> made;
    made.reserve(kEntities);
    for (auto _ : state)
    {
        for (const SLayer& layer : layers)
        {
            kxIEntity* entity = BuildDirectly(layer);
            Name(entity, layer.name);
            made.push_back(entity);
        }
        InitAndDelete(made);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}

} // namespace

BENCHMARK(ThroughFactories);
BENCHMARK(Directly);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Names must match the registered benchmarks: the factory run first, the direct run second.
    const char* pairs[][2] = {{"ThroughFactories", "Directly"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "entities: 2,000 by name through the factories, ratio to direct", 16, 8);
    benchmark::Shutdown();
    return 0;
}
