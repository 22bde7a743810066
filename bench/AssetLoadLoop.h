// The timing loop of the model file benchmarks: one item asked for through the asset manager
// per iteration, loaded on its loader thread.
#pragma once

#include "core/files/TAssetManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace bench
{

// Each iteration loads the item's file anew: the time between iterations waits until the
// loader has let go of the container that held the item.
inline void LoadItemEachIteration(benchmark::State& state, TS50::TAssetManager& assets,
                                  const TS50::TString& item, size_t fileBytes)
{
    for (auto _ : state)
    {
        std::shared_ptr<TS50::TAsset> loaded = assets.LoadAsset(item, true);
        if (!loaded)
        {
            state.SkipWithError("the model did not load");
            break;
        }
        benchmark::DoNotOptimize(loaded);
        // The loader may still hold the container (which holds the item) for a moment after
        // the caller woke; once it has let go, the next request loads the file anew.
        state.PauseTiming();
        const std::weak_ptr<TS50::TAsset> held = loaded;
        loaded.reset();
        while (!held.expired())
        {
            assets.FlushLoader();
            std::this_thread::yield();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(fileBytes));
}

} // namespace bench
