// Effect sprites: advancing fifty drawn effects through the shared task against calling their
// particle systems' steps directly, so the task's own cost (weak pointers, the set, the step
// count) shows as the ratio over the bare steps.

#include "BenchRatio.h"

#include "core/platform/TClock.h"
#include "game/framework/TFxSprite.h"
#include "game/framework/TFxSpriteAnimTask.h"

#include <memory>
#include <vector>

using namespace TS50;

namespace
{

// Fifty effects, so each timed iteration advances fifty particle systems.
constexpr int kEffects = 50;
// Taken from the task so that both benchmarks advance every effect by the same number of kStepMs
// steps in each iteration.
constexpr int kStepsPerRun = TFxSpriteAnimTask::kMaxSteps;

// A small sparkle: 40 particles that drift and fade, recreated as they expire.
const char kEffect[] = "pVelocity = Allocate(2)\n"
                       "pAge = Allocate(1)\n"
                       "pPosition:Init(dLocus)\n"
                       "pVelocity:Init(f2dRadius(20))\n"
                       "pPosition:Anim(pPosition + fTimeScale(pVelocity))\n"
                       "pAge:Anim(pAge + fAge())\n"
                       "Anim(fExpire(fLess(400, pAge)))\n"
                       "SetNumParticles(40)\n"
                       "function Update() CreateParticles(40 - GetParticleCount()) end\n";

// The time the clock reads through BenchTime. It starts at 0 and only ThroughTask's loop advances
// it.
uint32_t gNow = 0;
uint32_t BenchTime()
{
    return gNow;
}

std::vector<TFxSpritePtr> MakeEffects(TFxSpriteAnimTask* task)
{
    std::vector<TFxSpritePtr> effects;
    for (int i = 0; i < kEffects; ++i)
    {
        // Each effect is placed one unit further along x. The same sparkle script is used every
        // time.
        effects.push_back(CreateFxSprite(0, kEffect, task, {float(i), 0.0f}));
        // Each effect is drawn once before any timing, so both benchmarks work on drawn effects.
        effects.back()->Draw(TDrawSpec(), 0);
    }
    return effects;
}

void ThroughTask(benchmark::State& state)
{
    // The time source is set before TClock::Create so that the clock reads gNow. It is reset to
    // nullptr at the end of this function.
    TClock::SetTimeSource(BenchTime);
    TFxSpriteAnimTask task;
    const auto clock = TClock::Create();
    clock->Resume();
    task.SetClock(clock);
    // This runs once before any effect exists and before gNow moves, so the timed calls start from
    // an empty first pass.
    task.Animate();
    const auto effects = MakeEffects(&task);
    for (auto _ : state)
    {
        // Each iteration moves the clock forward by exactly kStepsPerRun steps of kStepMs before
        // Animate runs.
        gNow += TFxSpriteAnimTask::kStepMs * kStepsPerRun;
        task.Animate();
    }
    // Counting effects × steps makes the per-item time one effect-step, the same unit DirectUpdate
    // reports.
    state.SetItemsProcessed(state.iterations() * kEffects * kStepsPerRun);
    TClock::SetTimeSource(nullptr);
}

void DirectUpdate(benchmark::State& state)
{
    // The effects are made with a null task. The loop below calls each system's Update with the
    // same step length and count.
    const auto effects = MakeEffects(nullptr);
    for (auto _ : state)
        for (const TFxSpritePtr& effect : effects)
            for (int step = 0; step < kStepsPerRun; ++step)
                effect->GetSystem().Update(TFxSpriteAnimTask::kStepMs);
    state.SetItemsProcessed(state.iterations() * kEffects * kStepsPerRun);
}

} // namespace

BENCHMARK(ThroughTask);
BENCHMARK(DirectUpdate);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"ThroughTask", "DirectUpdate"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "fx sprites: 50 effects through the task, ratio to direct steps", 14, 14);
    benchmark::Shutdown();
    return 0;
}
