// The engine's own cost per frame with an empty game (message pump, queued events, task list,
// the frame callbacks, a clear of the back buffer and the device layer's present), against a
// bare SDL and OpenGL loop that clears and presents a window of the same size: both sides
// clear and present once per frame, so the ratio is what the engine adds. Prints the ratio at
// the end.
// Run it on a display (or under Xvfb).

#include "core/platform/EngineMain.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/DxMainLoop.h"
#include "core/platform/device/TDxState.h"
#include "os/window/PlatMessage.h"

#include "BenchRatio.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The floor: a window, a context, clear and swap.
void BareClearAndPresent(benchmark::State& state)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        state.SkipWithError("no OpenGL window");
        return;
    }
    SDL_GL_SetSwapInterval(0);
    for (auto _ : state)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

// An empty game, as the engine drives it every frame: the render callback runs the task
// list's two passes the way the window manager does.
bool KeepEvents(const TPlatformEvent*)
{
    return true;
}
void EmptyUpdate(float) {}
// A game's frame starts by clearing the back buffer, as the floor's does.
void RunTaskPasses()
{
    if (GfxDevice* device = DxGetDevice())
        device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1, 0);
    TTaskList* tasks = TPlatform::Instance()->GetTaskList();
    tasks->Run(1);
    tasks->Run(0);
}

class TEmptyTask : public TTask
{
public:
    bool Ready(int pass) override { return pass == 1; }
    bool DoTask() override { return true; }
};

void EngineFrame(benchmark::State& state)
{
    TPlatformData* platform = TPlatformData::Create("--multiple", 1, true);
    platform->SetCallbacks(RunTaskPasses, EmptyUpdate, KeepEvents, [] {});
    new TPlatform(platform);
    RegisterDeviceCallbacks(platform);
    TPlatform::Instance()->SetDisplayMode(kWidth, kHeight, false, false, 0);
    TPlatform::Instance()->AddTask(new TEmptyTask());
    if (!DxGetDevice())
    {
        state.SkipWithError("no graphics device");
    }
    else
    {
        for (auto _ : state)
        {
            // One pass of the main loop with an empty queue: the per-pass hook, the pump,
            // then a render pass.
            DispatchPlatformEvents();
            PlatMsg msg;
            while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
            {
                if (msg.message != WM_QUIT)
                    PlatDispatchMessage(&msg);
            }
            DxRenderPass();
        }
        state.SetItemsProcessed(state.iterations());
    }
    TPlatform::DeleteInstance();
    DxDestroyState();
}

} // namespace

// Wall-clock time: presenting waits for the display, which costs no processor time. Each runs
// five times and the ratio takes the fastest run of each (bench/BenchRatio.h).
BENCHMARK(BareClearAndPresent)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->UseRealTime();
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5)->UseRealTime();

int main(int argc, char** argv)
{
    std::vector<char*> arguments = bench::ArgumentsTakingTurns(argc, argv);
    benchmark::Initialize(&argc, arguments.data());
    // Keyed by function name: the options lengthen the full benchmark names.
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double engine = 0, floor = 0;
    bench::PrintRatioHeading("ratio to a bare SDL and OpenGL loop (time per frame)");
    if (reporter.Times("EngineFrame", "BareClearAndPresent", engine, floor))
        bench::PrintRatioLine("  engine frame / bare clear and present: %.2fx (%.1f us vs %.1f us)",
                              engine / floor, engine / 1000.0, floor / 1000.0);
    benchmark::Shutdown();
    return 0;
}
