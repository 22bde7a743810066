// The level save text: writing the text of a 400-entity level and reading it back into a new
// entity manager, against one pass that splits the same text into lines. The ratio is the cost
// of the entity blocks and the components' own readers over merely walking the lines.

#include "BenchRatio.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include <cstdio>
#include <string_view>

using namespace TS50;

namespace
{

// 400 entities over 4 scenes gives 100 per scene.
constexpr int kEntities = 400;
constexpr int kScenes = 4;
const char* const kPatterns[] = {"REQ-lamp_%d", "INV-gem%d-3", "PRE-key-door%d", "MASK-shade%d"};

struct SFactories
{
    // Sends stderr to /dev/null for the rest of the process, then installs the factories as
    // globals. They must outlive every entity manager made while they are installed.
    SFactories()
    {
        std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
        (void)quiet;
        components.RegisterComponents();
        gComponentFactory = &components;
        gEntityFactory = &entities;
    }
    ~SFactories()
    {
        gComponentFactory = nullptr;
        gEntityFactory = nullptr;
    }
    kxCHOGComponentFactory components;
    kxCHOGEntityFactory entities;
};

// The save text of a level of four scenes of 100 entities, each scene starting at its
// background.
TString MakeLevelText()
{
    kxCEntityManager level("levels/bench.txt", nullptr, nullptr, nullptr, 1);
    kxIEntity::FncComponentInit init;
    for (int i = 0; i < kEntities; ++i)
    {
        // i = 200 gives scene 2, named Background. i = 201 takes pattern 201 % 4 = 1 and gives
        // "INV-gem201-3".
        const int scene = i / (kEntities / kScenes);
        char name[64];
        if (i % (kEntities / kScenes) == 0)
            std::snprintf(name, sizeof name, "Background");
        else
            std::snprintf(name, sizeof name, kPatterns[i % 4], i);
        level.AddEntity(name, scene, 0);
        // Takes the new entity as the last entity of the last scene, which holds because scenes
        // are filled in ascending order.
        kxIEntity* entity = level.GetScenes().back()->entities.back();
        kxCAttributeComponent* attributes = nullptr;
        // The attribute and sprite steps run only when the entity has that component.
        if (GetComponent(entity, attributes))
        {
            attributes->AddStringAttribute("name", name, true);
            attributes->AddStringAttribute("folder", "levels/bench/", true);
            attributes->AddBoolAttribute("picked", false);
        }
        kxCSpriteComponent* sprite = nullptr;
        if (GetComponent(entity, sprite))
            sprite->position = {i % 1024, i % 768};
        entity->ForEachComponent(init);
    }
    TString text;
    level.Save(text);
    return text;
}

void SaveAndLoad(benchmark::State& state)
{
    SFactories factories;
    const TString text = MakeLevelText();
    for (auto _ : state)
    {
        // A new manager and a new copy of the text each iteration, so both reading and writing are
        // timed from the same start.
        kxCEntityManager level("levels/bench.txt", nullptr, nullptr, nullptr, 1);
        TString reading = text;
        if (!level.Load(reading))
            state.SkipWithError("the level text did not read back");
        TString written;
        level.Save(written);
        benchmark::DoNotOptimize(written.ByteLength());
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}

void SplitLines(benchmark::State& state)
{
    SFactories factories;
    const TString text = MakeLevelText();
    for (auto _ : state)
    {
        // A view over the text's bytes, so the text itself is not copied.
        const std::string_view all(text.CStr(), size_t(text.ByteLength()));
        size_t lines = 0;
        size_t bytes = 0;
        for (size_t at = 0; at < all.size();)
        {
            size_t end = all.find('\n', at);
            // A last line with no newline ends at the text's end. A text ending in '\n' stops with
            // at == size, with no empty final line.
            if (end == std::string_view::npos)
                end = all.size();
            // Making a string per line keeps each line's copy in the floor, as a reader would need
            // it.
            TString line(all.data() + at, int(end - at));
            bytes += size_t(line.ByteLength());
            ++lines;
            at = end + 1;
        }
        benchmark::DoNotOptimize(lines + bytes);
    }
    // Counts entities, as SaveAndLoad does, so the ratio is time per entity.
    state.SetItemsProcessed(state.iterations() * kEntities);
}

} // namespace

BENCHMARK(SaveAndLoad);
BENCHMARK(SplitLines);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"SaveAndLoad", "SplitLines"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "level save text: 400 entities written and read back, ratio to splitting "
                       "the text into lines",
                       11, 10);
    benchmark::Shutdown();
    return 0;
}
