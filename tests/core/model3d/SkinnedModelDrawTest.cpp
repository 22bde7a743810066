// A skinned model's draw: its animations pose its own skeleton, a mesh hung from a bone is
// drawn under that bone's matrix, a skinned mesh is skinned first, and the world matrix is put
// back afterwards.

#include "tests/core/render/RendererTestSupport.h"

#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/TSkinnedModel.h"

#include "tests/core/model3d/Model3dTestSupport.h"

namespace TS50
{
namespace
{

using test::ColumnTranslation;
using test::ExpectNear;

// Notes the world matrix the renderer holds when it is asked to draw.
class TWorldNotingMesh : public TMeshImpl
{
public:
    explicit TWorldNotingMesh(const char* name)
        : TMeshImpl(name, new TColoredVertex[1], 1, {}, kPrimTriangleList)
    {
    }
    void Draw() override { worlds.push_back(TRenderer::Instance()->WorldMatrix()); }
    std::vector<TMat4> worlds;
};

std::shared_ptr<TSkinMesh> TwoPointSkin()
{
    auto* vertices = new TLitVertex[2]{{0, 0, 0, 0, 1, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0, 0}};
    auto source = std::make_shared<TMeshImpl>("points", vertices, 2, std::vector<uint16_t>{0, 1},
                                              kPrimLineList);
    TSkinVertex onLower, onUpper;
    onLower.weights[0] = 1.0f;
    onUpper.boneIndices[0] = 1;
    onUpper.weights[0] = 1.0f;
    return std::make_shared<TSkinMesh>("skin", source, std::vector<TSkinVertex>{onLower, onUpper},
                                       std::vector<TMat4>{TMat4(), ColumnTranslation(-1, 0, 0)},
                                       std::vector<TString>{"jLower", "jUpper"});
}

class SkinnedModels : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(true); }
};

TEST_F(SkinnedModels, DrawPosesTheSkeletonAndHangsMeshesFromBones)
{
    const auto rig = std::make_shared<TSkeleton>(
        "rig", std::vector<TBone>{TBone("jLower", "lower", -1, TMat4()),
                                  TBone("jUpper", "upper", 0, ColumnTranslation(1, 0, 0))});
    auto hung = std::make_shared<TWorldNotingMesh>("hung");
    auto skin = TwoPointSkin();
    TModel::TMeshDataList entries;
    for (const char* bone : {"upper", "", "nobody"})
    {
        TModel::TModelMeshData entry(hung);
        entry.boneName = bone;
        entries.PushBack(entry);
    }
    entries.PushBack(TModel::TModelMeshData(skin));
    TSkinnedModel model("model", rig, entries, TMat4());

    // The animation moves the upper bone to (1, 2, 0).
    TAnimChannel channel;
    channel.nodeName = "upper";
    channel.rotations.emplace_back(0, 0, 0, 1);
    channel.translations.emplace_back(1, 2, 0);
    channel.scales.emplace_back(1, 1, 1);
    TModel::TAnimationList animations;
    animations.PushBack(std::make_shared<T3dAnimationInstance>(
        std::make_shared<TSkeletalAnimation>("lift", std::vector<TAnimChannel>{channel}, 1.0f),
        nullptr, 1.0f));

    TMat4 before;
    before.m[3] = TVec4(5, 5, 5, 1);
    TMat4 placement;
    placement.m[0] = TVec4(2, 0, 0, 0);
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin3d());
    renderer->SetWorldMatrix(before);
    model.Draw(model.GetMeshDataList(), animations, placement);
    EXPECT_EQ(renderer->WorldMatrix(), before);
    renderer->End3d();
    renderer->EndDraw(true);

    ASSERT_EQ(hung->worlds.size(), 3u);
    ExpectNear(hung->worlds[0], ColumnTranslation(1, 2, 0).Transpose() * placement);
    EXPECT_EQ(hung->worlds[1], placement);
    EXPECT_EQ(hung->worlds[2], placement);

    const TLitVertex* skinned = skin->GetLitVertices();
    ExpectNear(TVec3(skinned[0].x, skinned[0].y, skinned[0].z), TVec3(0, 0, 0));
    ExpectNear(TVec3(skinned[1].x, skinned[1].y, skinned[1].z), TVec3(2, 2, 0));
    // The model poses a copy: the skeleton it was made from is untouched.
    EXPECT_FALSE(rig->GetBones()[1].IsPosed());
}

} // namespace
} // namespace TS50
