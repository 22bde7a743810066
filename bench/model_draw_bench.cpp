// Drawing models: the figure as its file describes it (skinned on the processor, then a
// toon-shading pass and a 2-pixel ink outline built on the processor), against the floor of the
// same model, skinned the same way, drawn in one plain lit and textured pass (T3dEffect). Each
// frame draws the figure 25 times in a 5 x 5 grid through the file's camera, at one time of its
// animation, on the OpenGL device of a 640 x 480 window, and is presented. Prints the time per
// figure and the ratio at the end. Run it on a display (or under Xvfb).

#include "BenchRatio.h"
#include "BenchRenderer.h"

#include "core/files/TAssetManager.h"
#include "core/files/TMemoryFile.h"
#include "core/model3d/Model3dServices.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/T3dEffect.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TContainerFile.h"
#include "core/model3d/TSkinnedModel.h"
#include "core/platform/TClock.h"
#include "core/render/TRendererData.h"
#include "core/render/TTexture.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <GL/gl.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace TS50;

namespace
{

constexpr int kGrid = 5;

// The figure's files as memory files while the object lives.
class TFigureFiles
{
public:
    TFigureFiles()
    {
        for (const char* name :
             {cvtools::kFigureFile, cvtools::kFigureSkinTexture, cvtools::kFigureRampTexture})
        {
            const std::string leaf = std::string(name).substr(std::string(name).rfind('/') + 1);
            std::ifstream in(std::string(CV_K3D_FIGURE_DIR) + "/" + leaf, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            mBytes.push_back({name, bytes.str()});
        }
        for (const auto& [name, bytes] : mBytes)
            RegisterMemoryFile(name, bytes.data(), int(bytes.size()));
    }
    ~TFigureFiles()
    {
        for (const auto& [name, bytes] : mBytes)
            RegisterMemoryFile(name, nullptr, 0);
    }

private:
    std::vector<std::pair<const char*, std::string>> mBytes;
};

// The same skeleton and skinned mesh, drawn in one lit pass with the figure's texture.
std::shared_ptr<TModel> PlainCopy(TModel& figure)
{
    auto skinned = dynamic_cast<TSkinnedModel*>(&figure);
    if (!skinned)
        return nullptr;
    TModel::TMeshDataList entries;
    for (const TModel::TModelMeshData& entry : figure.GetMeshDataList())
    {
        auto lit = T3dEffect::Create();
        lit->SetTexture(TTexture::Get(cvtools::kFigureSkinTexture));
        lit->SetBlendMode(kBlendOpaque);
        TMaterial white;
        white.diffuse = TColor(1, 1, 1, 1);
        lit->SetMaterial(white);
        TModel::TModelMeshData plain = entry;
        plain.effect = lit;
        entries.PushBack(plain);
    }
    return std::make_shared<TSkinnedModel>("Plain", skinned->GetSkeleton(), entries, kIdentityMat4);
}

void DrawFigures(benchmark::State& state, bool asTheFileSays)
{
    if (!bench::StartRenderer(640, 480))
    {
        state.SkipWithError("no graphics device");
        TRenderer::DestroyInstance();
        return;
    }
    TRenderer* renderer = TRenderer::Instance();
    // The toon pass's cube map is made when a reset finishes.
    renderer->GetImpl()->OnDeviceEvent(kPhaseReset);
    renderer->GetImpl()->OnDeviceEvent(kPhaseResetFinished);
    {
        TFigureFiles files;
        auto assets = std::make_unique<TAssetManager>();
        RegisterModel3dServices();
        std::shared_ptr<TContainerFile> file = TContainerFile::Get(cvtools::kFigureFile, true);
        std::shared_ptr<TModel> figure = file ? file->FindModel("Figure") : nullptr;
        std::shared_ptr<TModel> model = asTheFileSays || !figure ? figure : PlainCopy(*figure);
        if (!model)
        {
            state.SkipWithError("the figure did not load");
            assets.reset();
            TRenderer::DestroyInstance();
            return;
        }
        TLight light;
        light.direction = TVec3(1, -1, 1);
        light.direction.Normalize();
        renderer->GetData()->globalState.lights = {light};
        auto clock = TClock::Create();
        clock->Pause();
        auto instance = std::make_shared<T3dAnimationInstance>(file->FindAnimation("Sway"), clock);
        instance->SetTime(0.5f);
        TModel::TAnimationList animations;
        animations.PushBack(instance);
        TMat4 projection;
        projection.SetOrthoOffCenter(-16, 16, -12, 12, 0, 20);
        const TMat4 view = file->FindCamera("Cam")->GetMatrix();

        for (auto _ : state)
        {
            if (!renderer->BeginDraw())
                break;
            DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF3366CC, 1.0f,
                                 0);
            renderer->Begin3d();
            renderer->SetViewMatrix(view);
            renderer->SetProjectionMatrix(projection);
            for (int i = 0; i < kGrid * kGrid; ++i)
            {
                TMat4 world;
                world.m[3] = TVec4(float(i % kGrid - kGrid / 2) * 6,
                                   float(i / kGrid - kGrid / 2) * 4.5f, 0, 1);
                model->Draw(model->GetMeshDataList(), animations, world);
            }
            renderer->End3d();
            renderer->EndDraw(true);
            DxGetDevice()->Present();
        }
        glFinish();
        state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
        model.reset();
        figure.reset();
        file.reset();
        assets.reset();
    }
    TRenderer::DestroyInstance();
}

void ToonAndInk(benchmark::State& state)
{
    DrawFigures(state, true);
}

void PlainLit(benchmark::State& state)
{
    DrawFigures(state, false);
}

} // namespace

// Wall-clock time: the software rasteriser draws on its own threads.
BENCHMARK(PlainLit)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(ToonAndInk)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"ToonAndInk", "PlainLit"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "the figure toon-shaded and inked / one plain lit pass", 10, 8);
    double toon = 0, plain = 0;
    if (reporter.Times("ToonAndInk", "PlainLit", toon, plain))
        std::printf("  %.1f us per figure vs %.1f us\n", toon / 1e3, plain / 1e3);
    benchmark::Shutdown();
    return 0;
}
