// COLLADA documents: any bytes are loaded through the COLLADA container from a memory file, as
// the asset manager loads a model file; every model built is then posed by every animation of
// the file, skinned and drawn on the fake graphics device, and every mesh is drawn alone.
// Seeds: the hand-written documents under seeds/, the files of common 3D tools the tests read
// and the figure's twin written at build time (tools/k3d_fixtures).

#include "FuzzInput.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/Model3dServices.h"
#include "core/model3d/T3dAnimation.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/TSkinnedModel.h"
#include "core/model3d/collada/TDaeFile.h"
#include "core/platform/TClock.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererImpl.h"
#include "os/gfx/fake/GfxFakeSystem.h"
#include "os/window/PlatDisplay.h"
#include "tests/support/WindowedDeviceSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace TS50;

namespace
{

constexpr int kWidth = 64;
constexpr int kHeight = 64;

// The renderer on a fake device, made once per process; false when it could not be made (the
// models are then built and posed but not drawn).
bool StartFakeRenderer()
{
    static const bool started = []
    {
        // The device's window needs a desktop; without one the models are posed but not drawn.
        if (!PlatHasDesktop())
            return false;
        auto world = std::make_shared<GfxFakeWorld>();
        world->description = GfxFakeDescription::Standard();
        GfxFakeWorld::Install(world);
        DxDestroyState();
        DxSetErrorBoxFunction([](PlatWindow, const std::string&, const std::string&) {});
        TRenderer* renderer = TRenderer::Instance();
        TDxDeviceSettings s = WindowedDeviceSettings(kWidth, kHeight);
        if (GfxFailed(DxCreateDeviceFromSettings(&s, false, false)) ||
            !TDxTextureData::ChooseFormats(DxGetD3D(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8))
            return false;
        renderer->GetImpl()->OnDeviceEvent(kPhaseCreated);
        renderer->GetImpl()->ResetViewport(kWidth, kHeight);
        renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
        RegisterModel3dServices();
        // The device and its window go before the process ends, as a game's would.
        std::atexit(
            []
            {
                TRenderer::DestroyInstance();
                DxDestroyState();
            });
        return true;
    }();
    return started;
}

// What drawing a model does before it draws: its skeleton posed and its skins skinned.
void PoseAndSkin(TModel& model, TModel::TAnimationList& animations)
{
    auto* skinned = dynamic_cast<TSkinnedModel*>(&model);
    const std::shared_ptr<TSkeleton> skeleton = skinned ? skinned->GetSkeleton() : nullptr;
    if (!skeleton)
        return;
    skeleton->ApplyAnimations(animations);
    skeleton->UpdateWorldMatrices();
    for (TModel::TModelMeshData& entry : model.GetMeshDataList())
        if (auto* skin = dynamic_cast<TSkinMesh*>(entry.mesh.get()))
            skin->ApplySkeleton(skeleton);
}

// Every model posed at a time inside and one past the end of its animations, then drawn;
// every mesh drawn alone with no effect. Without a device the models are only posed and
// skinned.
void DrawEverything(TDaeFile& file, bool draw)
{
    auto clock = TClock::Create();
    clock->Pause();
    TModel::TAnimationList animations;
    for (const std::shared_ptr<TAnimation>& animation : file.GetAnimations())
        animations.PushBack(std::make_shared<T3dAnimationInstance>(animation, clock, 0.5f));
    TRenderer* renderer = TRenderer::Instance();
    if (draw && !(renderer->BeginDraw() && renderer->Begin3d()))
        draw = false;
    for (float t : {0.3f, 100.0f})
    {
        for (const std::shared_ptr<TAnimationInstance>& instance : animations)
            instance->SetTime(t);
        for (const std::shared_ptr<TModel>& model : file.GetModels())
            if (draw)
                model->Draw(model->GetMeshDataList(), animations, TMat4());
            else
                PoseAndSkin(*model, animations);
    }
    if (draw)
    {
        renderer->SetEffect(nullptr);
        for (const std::shared_ptr<TMesh>& mesh : file.GetMeshes())
            mesh->Draw();
        renderer->End3d();
        renderer->EndDraw(false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool draw = StartFakeRenderer();
    // A manager of its own for each input, so the names of one input do not pile up.
    TAssetManager assets;
    fuzz::TFuzzFile input("fuzz/model.dae", data, size);
    auto file = std::make_shared<TDaeFile>("fuzz/model.dae");
    file->Load();
    DrawEverything(*file, draw);
    return 0;
}
