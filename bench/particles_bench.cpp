// Particle effects: the compiled anim program per particle-step against the same update
// written natively, a step of ten effects, particle creation and quad building.

#include "BenchRatio.h"

#include "core/sprites/particles/T2dParticleRenderer.h"
#include "core/sprites/particles/TLuaParticleSystem.h"
#include "core/sprites/particles/TParticleCollection.h"
#include "core/sprites/particles/TParticleDrawTarget.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace TS50;

namespace
{

// Gravity, velocity, age, colour fade and expiry: 5 statements of the effect, 29 compiled
// statements (each assignment is its value, the member's base and size, and the store).
const char kEffect[] = "pVelocity = Allocate(2)\n"
                       "pAge = Allocate(1)\n"
                       "pVelocity:Init(f2dRadius(50))\n"
                       "pVelocity:Anim(pVelocity + Vec2(0, 1.2))\n"
                       "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
                       "pAge:Anim(pAge + fAge())\n"
                       "pColor:Anim(pColor * 0.999)\n"
                       "Anim(fExpire(fLess(1e30, pAge)))\n";

constexpr int kStepMs = 12;

std::unique_ptr<TLuaParticleSystem> MakeEffect(int particles)
{
    auto system = std::make_unique<TLuaParticleSystem>();
    system->Load(TString(kEffect) + TString::Format("SetNumParticles(%d)\n", particles));
    system->CreateParticles(float(particles));
    return system;
}

void CompiledProgram(benchmark::State& state)
{
    const int particles = int(state.range(0));
    auto system = MakeEffect(particles);
    for (auto _ : state)
        system->Update(kStepMs);
    state.SetItemsProcessed(state.iterations() * particles);
    state.counters["statements"] = double(system->GetAnimProgram().size());
}

// The same update fixed in C++, over the same store: the live list of blocks with the
// renderer's members first (position 0-1, colour 5-8), then velocity (10-11) and age (12).
void NativeUpdate(benchmark::State& state)
{
    const int count = int(state.range(0));
    TParticleCollection store;
    store.Resize(count, 13, nullptr);
    for (int i = 0; i < count; ++i)
    {
        const int particle = store.TakeFree();
        float* p = store.Block(particle);
        const float start[13] = {
            0, 0, 0, -1, 1, 1, 1, 1, 1, 0, std::cos(float(i)) * 50, std::sin(float(i)) * 50, 0};
        std::copy(start, start + 13, p);
        store.AddLive(particle);
    }
    const float seconds = kStepMs / 1000.0f;
    for (auto _ : state)
    {
        for (int i = store.First(); i != TParticleCollection::kEnd;)
        {
            const int next = store.Next(i);
            float* p = store.Block(i);
            p[11] += 1.2f;
            p[0] += p[10] * seconds;
            p[1] += p[11] * seconds;
            p[12] += float(kStepMs);
            for (int c = 5; c < 9; ++c)
                p[c] *= 0.999f;
            if (1e30f < p[12])
                store.Remove(i);
            i = next;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Ten effects of 500 particles stepped together, as a busy scene runs them.
void TenEffectsStep(benchmark::State& state)
{
    std::vector<std::unique_ptr<TLuaParticleSystem>> effects;
    for (int i = 0; i < 10; ++i)
        effects.push_back(MakeEffect(500));
    for (auto _ : state)
        for (auto& effect : effects)
            effect->Update(kStepMs);
    state.SetItemsProcessed(state.iterations() * 5000);
}

void NativeTenEffectsStep(benchmark::State& state)
{
    NativeUpdate(state);
}

// Creating particles: taking a block, the renderer's defaults and the init program.
void Creation(benchmark::State& state)
{
    constexpr int kBatch = 10000;
    auto system = std::make_unique<TLuaParticleSystem>();
    system->Load(TString(kEffect) +
                 "pColor:Init(fHsl(Color(0.1, 1, 0.5, 1)))\n"
                 "pPosition:Init(fRange(Vec2(0, 0), Vec2(1024, 768)))\n" +
                 TString::Format("SetNumParticles(%d)\n", kBatch));
    for (auto _ : state)
    {
        system->CreateParticles(kBatch);
        state.PauseTiming();
        system->SetNumParticles(kBatch);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Quad building and the hand-over to the renderer, which here takes the draws and does
// nothing: what particles cost before the GPU.
class NullTarget : public TParticleDrawTarget
{
public:
    void SetEffect(const std::shared_ptr<TParticleTexture>&, int) override {}
    void DrawIndexedTriangles(const TParticleVertex*, int, const uint16_t*, int) override {}
    void DrawTriangles(const TParticleVertex*, int) override {}
};

void QuadBuilding(benchmark::State& state)
{
    NullTarget target;
    SetParticleDrawTarget(&target);
    auto system = MakeEffect(10000);
    system->Update(kStepMs);
    for (auto _ : state)
        system->Render(TVec3(0, 0, 0));
    state.SetItemsProcessed(state.iterations() * system->GetCollection().GetCount());
    SetParticleDrawTarget(nullptr);
}

} // namespace

// Five runs each; the ratios take the fastest (bench/BenchRatio.h).
BENCHMARK(CompiledProgram)->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5);
BENCHMARK(NativeUpdate)->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5);
BENCHMARK(TenEffectsStep)->Unit(benchmark::kMillisecond);
BENCHMARK(NativeTenEffectsStep)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Creation);
BENCHMARK(QuadBuilding);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"CompiledProgram/1000/repeats:5", "NativeUpdate/1000/repeats:5"},
                              {"CompiledProgram/10000/repeats:5", "NativeUpdate/10000/repeats:5"},
                              {"CompiledProgram/50000/repeats:5", "NativeUpdate/50000/repeats:5"},
                              {"TenEffectsStep", "NativeTenEffectsStep/5000"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "particles: ratio to the native update (time per particle-step)", 31, 28);
    // Absolute figures: the step of ten effects, creation and quad building per particle.
    auto perItem = [&](const char* name)
    {
        auto found = reporter.perItem.find(name);
        return found == reporter.perItem.end() ? 0.0 : found->second;
    };
    bench::PrintRatioLine("  ten effects of 500 particles: %.3f ms per step",
                          perItem("TenEffectsStep") * 5000 / 1e6);
    bench::PrintRatioLine("  creation: %.1f ns per particle; quad building: %.1f ns per particle",
                          perItem("Creation"), perItem("QuadBuilding"));
    benchmark::Shutdown();
    return 0;
}
