// The figure of the K3D fixtures, loaded through the asset manager and drawn on the OpenGL
// device under Xvfb into a render-target texture with the file's camera, one directional light
// and its animation: a black outline borders it, its body shows no more shades than its ramp
// has, and two times of the animation give two pictures.

#include "tests/core/model3d/Model3dTestSupport.h"
#include "tests/core/model3d/ModelFilesSupport.h"
#include "tests/core/render/RendererTestSupport.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/Model3dServices.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TContainerFile.h"
#include "core/model3d/TInkingEffect.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TToonShadingEffect.h"
#include "core/platform/EngineServices.h"
#include "core/platform/TClock.h"
#include "core/render/TTexture.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>

namespace TS50
{
namespace
{

using test::RgbNear;

constexpr int kTarget = 256;
constexpr uint32_t kBackground = 0xFF3366CC;
const TColor kBackgroundColour(0.2f, 0.4f, 0.8f, 1);
constexpr uint32_t kInk = 0xFF000000;

class Figure : public rendertest::RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        impl->OnDeviceEvent(kPhaseReset);
        impl->OnDeviceEvent(kPhaseResetFinished);
        mSavedServices = EngineServices().render;
        RegisterModel3dServices();
        const std::filesystem::path figureFolder = CV_K3D_FIGURE_DIR;
        for (const char* name :
             {cvtools::kFigureFile, cvtools::kFigureSkinTexture, cvtools::kFigureRampTexture})
            mFiles.AddFixture(name, figureFolder / std::filesystem::path(name).filename());
        mAssets = std::make_unique<TAssetManager>();
    }
    void TearDown() override
    {
        // The assets go before the renderer, the loader with them.
        mAssets.reset();
        for (const char* extension : {"k3d", "dae"})
            TAssetManager::UnregisterAssetKind(extension);
        EngineServices().render = mSavedServices;
        RendererTest::TearDown();
    }

    // The target cleared, the figure drawn through the file's camera, the target read back.
    std::vector<uint32_t> Render(TModel& model, const TMat4& view,
                                 TModel::TAnimationList& animations,
                                 const std::shared_ptr<TTexture>& target)
    {
        renderer->FillRect(TRect(0, 0, kTarget, kTarget), kBackgroundColour, target);
        EXPECT_TRUE(renderer->BeginRenderTarget(target));
        EXPECT_TRUE(renderer->Begin3d());
        renderer->SetViewMatrix(view);
        TMat4 projection;
        projection.SetOrthoOffCenter(-3, 3, -3, 3, 0, 20);
        renderer->SetProjectionMatrix(projection);
        model.Draw(model.GetMeshDataList(), animations, kIdentityMat4);
        renderer->End3d();
        renderer->EndRenderTarget();
        std::vector<uint32_t> out;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        EXPECT_TRUE(target->Lock(&pixels, &pitch, kLockReadOnly));
        if (!pixels)
            return out;
        for (int y = 0; y < kTarget; ++y)
            out.insert(out.end(), pixels + y * pitch, pixels + y * pitch + kTarget);
        target->Unlock();
        for (uint32_t& pixel : out)
            pixel |= 0xFF000000u;
        return out;
    }

    TRenderServices mSavedServices;
    test::TMemoryFiles mFiles;
    std::unique_ptr<TAssetManager> mAssets;
};

TEST_F(Figure, LoadAssetAnswersWithTheModelLoadedOnTheLoaderThreadOrNow)
{
    for (bool loadNow : {false, true})
    {
        SCOPED_TRACE(loadNow);
        mAssets = std::make_unique<TAssetManager>();
        std::shared_ptr<TAsset> item = mAssets->LoadAsset("models/figure.k3d<Figure>", loadNow);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->IsKindOf(TModel::ClassId()));
        auto model = std::static_pointer_cast<TModel>(item);
        EXPECT_EQ(model->GetName(), TString("Figure"));
        EXPECT_EQ(model->GetLoadState(), TAsset::kLoaded);
        // One skinned mesh, drawn toon-shaded and then inked.
        ASSERT_EQ(model->GetMeshDataList().Size(), 1u);
        const std::shared_ptr<TEffect>& effect = model->GetMeshDataList().Front().effect;
        ASSERT_TRUE(effect && effect->GetNext());
        EXPECT_TRUE(effect->IsKindOf(TToonShadingEffect::ClassId()));
        EXPECT_TRUE(effect->GetNext()->IsKindOf(TInkingEffect::ClassId()));
        EXPECT_EQ(mAssets->LoadAsset("models/figure.k3d<Figure>", false), item);
        mAssets.reset();
    }
}

TEST_F(Figure, ToonShadedFigureIsInkedShowsItsRampsBandsAndSways)
{
    std::shared_ptr<TContainerFile> file = TContainerFile::Get(cvtools::kFigureFile, true);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->GetLoadState(), TAsset::kLoaded);
    std::shared_ptr<TModel> model = file->FindModel("Figure");
    std::shared_ptr<TCamera> camera = file->FindCamera("Cam");
    std::shared_ptr<TAnimation> sway = file->FindAnimation("Sway");
    ASSERT_TRUE(model && camera && sway);

    TLight light;
    light.direction = TVec3(1, -1, 1);
    light.direction.Normalize();
    renderer->GetData()->globalState.lights = {light};
    auto clock = TClock::Create();
    clock->Pause();
    auto instance = std::make_shared<T3dAnimationInstance>(sway, clock);
    TModel::TAnimationList animations;
    animations.PushBack(instance);
    std::shared_ptr<TTexture> target =
        TTexture::Create(kTarget, kTarget, false, kTextureRenderTarget);
    ASSERT_TRUE(target);

    // The body's colours: the skin texture times each band of the ramp (white light and
    // material).
    const cvtools::TSampleImage skin = cvtools::FigureSkinImage();
    std::vector<uint32_t> bands;
    for (uint32_t band : cvtools::FigureRampImage().pixels)
    {
        uint32_t colour = 0xFF000000u;
        for (int shift : {16, 8, 0})
            colour |= uint32_t(std::lround((skin.pixels[0] >> shift & 0xFF) *
                                           (band >> shift & 0xFF) / 255.0))
                      << shift;
        bands.push_back(colour);
    }

    std::vector<uint32_t> pictures[2];
    for (int t = 0; t < 2; ++t)
    {
        SCOPED_TRACE(t);
        instance->SetTime(t ? 0.5f : 0.0f);
        const std::vector<uint32_t> pixels =
            Render(*model, camera->GetMatrix(), animations, target);
        ASSERT_EQ(pixels.size(), size_t(kTarget * kTarget));
        int body = 0, strays = 0;
        std::vector<bool> seen(bands.size());
        for (uint32_t pixel : pixels)
        {
            if (pixel == kBackground || RgbNear(pixel, kInk, 2))
                continue;
            ++body;
            const auto band = std::find_if(bands.begin(), bands.end(),
                                           [&](uint32_t b) { return RgbNear(pixel, b, 3); });
            if (band == bands.end())
                ++strays;
            else
                seen[size_t(band - bands.begin())] = true;
        }
        EXPECT_GT(body, 2000);
        EXPECT_EQ(strays, 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 3);

        // Across each row the figure covers, the first and the last pixel off the background
        // are ink. The outline is made of one band per triangle, which meet without joins, so
        // a row through such a meeting may start or end a pixel short of it.
        int rows = 0, inked = 0;
        for (int y = 0; y < kTarget; ++y)
        {
            const auto row = pixels.begin() + y * kTarget;
            const auto first =
                std::find_if(row, row + kTarget, [](uint32_t p) { return p != kBackground; });
            if (first == row + kTarget)
                continue;
            const auto last = std::find_if(std::make_reverse_iterator(row + kTarget),
                                           std::make_reverse_iterator(row),
                                           [](uint32_t p) { return p != kBackground; });
            ++rows;
            inked += RgbNear(*first, kInk, 2) && RgbNear(*last, kInk, 2);
        }
        EXPECT_GT(rows, 150);
        EXPECT_GE(inked, rows - rows / 30);
        pictures[t] = pixels;
    }
    const auto moved =
        std::inner_product(pictures[0].begin(), pictures[0].end(), pictures[1].begin(), 0,
                           std::plus<>(), [](uint32_t a, uint32_t b) { return a != b ? 1 : 0; });
    EXPECT_GT(moved, 500);
}

} // namespace
} // namespace TS50
