// The figure and its COLLADA twin, both loaded through the asset manager: the two readers must
// give the same skinned body at every time of their animations.

#include "tests/core/model3d/ModelFilesSupport.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/Model3dServices.h"
#include "core/model3d/T3dAnimation.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TContainerFile.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/TSkinnedModel.h"
#include "core/platform/EngineServices.h"
#include "core/platform/TClock.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace TS50
{
namespace
{

struct TPosed
{
    std::shared_ptr<TSkinnedModel> model;
    std::shared_ptr<TSkinMesh> skin;
    std::shared_ptr<T3dAnimationInstance> instance;
    TModel::TAnimationList animations;

    // The skin's vertices at the animation's time t.
    const TLitVertex* At(float t)
    {
        instance->SetTime(t);
        model->GetSkeleton()->ApplyAnimations(animations);
        model->GetSkeleton()->UpdateWorldMatrices();
        skin->ApplySkeleton(model->GetSkeleton());
        return skin->GetLitVertices();
    }
};

class FigureTwin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedServices = EngineServices().render;
        RegisterModel3dServices();
        const std::filesystem::path folder = CV_K3D_FIGURE_DIR;
        for (const char* name : {cvtools::kFigureFile, cvtools::kFigureDaeFile})
            mFiles.AddFixture(name, folder / std::filesystem::path(name).filename());
        mAssets = std::make_unique<TAssetManager>();
    }
    void TearDown() override
    {
        mAssets.reset();
        for (const char* extension : {"k3d", "dae"})
            TAssetManager::UnregisterAssetKind(extension);
        EngineServices().render = mSavedServices;
    }

    // The model of the file's "<Figure>" item, posed by the file's animation of that name.
    TPosed Load(const char* file, const char* animation)
    {
        TPosed posed;
        const std::string name = std::string(file) + "<Figure>";
        posed.model =
            std::dynamic_pointer_cast<TSkinnedModel>(mAssets->LoadAsset(TString(name.c_str())));
        EXPECT_TRUE(posed.model) << file;
        if (!posed.model)
            return posed;
        EXPECT_EQ(posed.model->GetLoadState(), TAsset::kLoaded) << file;
        EXPECT_EQ(posed.model->GetMeshDataList().Size(), 1u) << file;
        posed.skin =
            std::dynamic_pointer_cast<TSkinMesh>(posed.model->GetMeshDataList().Front().mesh);
        EXPECT_TRUE(posed.skin && posed.model->GetSkeleton()) << file;
        std::shared_ptr<TContainerFile> container = TContainerFile::Get(file, true);
        std::shared_ptr<TAnimation> found =
            container ? container->FindAnimation(animation) : nullptr;
        EXPECT_TRUE(found) << file;
        auto clock = TClock::Create();
        clock->Pause();
        posed.instance = std::make_shared<T3dAnimationInstance>(found, clock);
        posed.animations.PushBack(posed.instance);
        return posed;
    }

    TRenderServices mSavedServices;
    test::TMemoryFiles mFiles;
    std::unique_ptr<TAssetManager> mAssets;
};

TEST_F(FigureTwin, BothReadersSkinTheSameBody)
{
    TPosed k3d = Load(cvtools::kFigureFile, "Sway");
    // Every animation read from a COLLADA file has this one name.
    TPosed dae = Load(cvtools::kFigureDaeFile, "animation");
    ASSERT_TRUE(k3d.skin && dae.skin && k3d.instance->GetAnimation() &&
                dae.instance->GetAnimation());
    EXPECT_EQ(k3d.model->GetSkeleton()->GetBones().size(),
              dae.model->GetSkeleton()->GetBones().size());
    // The same triangles in the same order; the COLLADA reader numbers its welded vertices
    // by first use, so vertices are compared through the index lists.
    const int indexCount = k3d.skin->GetIndexCount();
    ASSERT_EQ(dae.skin->GetIndexCount(), indexCount);
    ASSERT_EQ(dae.skin->GetVertexCount(), k3d.skin->GetVertexCount());
    const uint16_t* k3dIndices = k3d.skin->GetIndices();
    const uint16_t* daeIndices = dae.skin->GetIndices();

    float moved = 0.0f;
    const TLitVertex* rest = nullptr;
    std::vector<TLitVertex> atZero;
    for (float t : {0.0f, 0.5f, 1.25f})
    {
        SCOPED_TRACE(t);
        const TLitVertex* a = k3d.At(t);
        const TLitVertex* b = dae.At(t);
        float worst = 0.0f;
        for (int i = 0; i < indexCount; ++i)
        {
            const TLitVertex& p = a[k3dIndices[i]];
            const TLitVertex& q = b[daeIndices[i]];
            worst =
                std::max({worst, std::abs(p.x - q.x), std::abs(p.y - q.y), std::abs(p.z - q.z)});
        }
        EXPECT_LT(worst, 1e-4f);
        if (!rest)
        {
            atZero.assign(a, a + k3d.skin->GetVertexCount());
            rest = atZero.data();
        }
        else
            for (int v = 0; v < k3d.skin->GetVertexCount(); ++v)
                moved = std::max(moved, std::abs(a[v].x - rest[v].x));
    }
    // The times compared are poses of their own, not one pose thrice.
    EXPECT_GT(moved, 0.1f);
}

} // namespace
} // namespace TS50
