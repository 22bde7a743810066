// Models: their mesh entries from a K3D message, finding and writing them, and the matrices and
// effects a draw sets around its meshes.

#include "tests/core/render/RendererTestSupport.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/Model3dServices.h"
#include "core/model3d/T3dEffect.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TModelImpl.h"
#include "core/model3d/model.pb.h"
#include "core/platform/EngineServices.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

// Builds a white coloured triangle under the given name, so two meshes can share a name within one
// test.
std::shared_ptr<TMeshImpl> Triangle(const char* name)
{
    auto* vertices = new TColoredVertex[3]{{0, 0, 0, TColor32(0xFFFFFFFF), 0, 0},
                                           {1, 0, 0, TColor32(0xFFFFFFFF), 0, 0},
                                           {0, 1, 0, TColor32(0xFFFFFFFF), 0, 0}};
    return std::make_shared<TMeshImpl>(name, vertices, 3, std::vector<uint16_t>{0, 1, 2},
                                       kPrimTriangleList);
}

// The transform puts the translation (1, 2, 3) in row 3, and the model is marked loaded so that
// Draw and lookups treat it as ready.
std::shared_ptr<TModelImpl> MakeModel(TModel::TMeshDataList entries)
{
    TMat4 transform;
    transform.m[3] = TVec4(1, 2, 3, 1);
    auto model = std::make_shared<TModelImpl>("model", entries, transform);
    model->SetLoadState(TAsset::kLoaded);
    return model;
}

// Notes what the renderer holds when it is asked to draw.
class TNotingMesh : public TMeshImpl
{
public:
    // Holds one coloured vertex, no indices and primitive type 4; Draw is replaced, so these are
    // never sent to the device.
    explicit TNotingMesh(const char* name) : TMeshImpl(name, new TColoredVertex[1], 1, {}, 4) {}
    // Records the world matrix and the renderer's current effect at each call, one entry per draw,
    // so a test can see what the model set around this mesh.
    void Draw() override
    {
        worlds.push_back(TRenderer::Instance()->WorldMatrix());
        effects.push_back(TRenderer::Instance()->GetData()->currentEffect);
    }
    std::vector<TMat4> worlds;
    std::vector<std::shared_ptr<TEffect>> effects;
};

class Models : public rendertest::RendererTest
{
protected:
    // Model3d services are registered after the renderer starts. TearDown restores default engine
    // services before the renderer's own teardown, so no later test sees them.
    void SetUp() override
    {
        Start(true);
        RegisterModel3dServices();
    }
    void TearDown() override
    {
        EngineServices() = TEngineServices();
        RendererTest::TearDown();
    }
    TAssetManager mAssets;
};

// Only "a" and "c" become entries: "b" has no item in the container, and "d" is a model rather
// than a mesh. Entries keep the message's order. An entry with no flag and no effect gets false
// and no effect, and an empty effect_3d still makes a T3dEffect.
TEST_F(Models, K3dEntriesSkipWhatTheContainerLacksAndKeepFileOrder)
{
    std::shared_ptr<TMeshImpl> a = Triangle("a"), c = Triangle("c");
    mAssets.RegisterAsset("box.k3d<a>", a, false);
    mAssets.RegisterAsset("box.k3d<c>", c, false);
    // An item of that name that is not a mesh is no mesh entry either.
    std::shared_ptr<TModelImpl> notAMesh = MakeModel({});
    mAssets.RegisterAsset("box.k3d<d>", notAMesh, false);

    TsProtoBuf::Model message;
    message.add_meshes()->set_mesh_name("a");
    message.add_meshes()->set_mesh_name("b");
    TsProtoBuf::Model_MeshData* third = message.add_meshes();
    third->set_mesh_name("c");
    third->set_mesh_flag(true);
    third->mutable_effect()->mutable_effect_3d();
    message.add_meshes()->set_mesh_name("d");

    TModel::TMeshDataList entries = TModel::BuildMeshDataList("box.k3d", message);
    ASSERT_EQ(entries.Size(), 2u);
    EXPECT_EQ(entries.Front().mesh, a);
    EXPECT_FALSE(entries.Front().meshFlag);
    EXPECT_FALSE(entries.Front().effect);
    EXPECT_TRUE(entries.Front().boneName.IsEmpty());
    EXPECT_EQ(entries.Back().mesh, c);
    EXPECT_TRUE(entries.Back().meshFlag);
    ASSERT_TRUE(entries.Back().effect);
    EXPECT_STREQ(entries.Back().effect->GetClassName(), "T3dEffect");

    // FindContainerMesh looks a mesh up by container path and name, so the same name under another
    // container is not found.
    EXPECT_FALSE(FindContainerMesh("box.k3d", "b"));
    EXPECT_FALSE(FindContainerMesh("other.k3d", "a"));
    EXPECT_EQ(FindContainerMesh("box.k3d", "c"), c);
}

// Both meshes are named "twin", and FindMeshData returns the first entry in list order.
TEST_F(Models, EntriesAreFoundByMeshNameAndWrittenBack)
{
    std::shared_ptr<TMeshImpl> first = Triangle("twin"), second = Triangle("twin");
    TModel::TMeshDataList list;
    list.PushBack(TModel::TModelMeshData(first));
    TModel::TModelMeshData hung(second);
    hung.boneName = "hand";
    hung.effect = T3dEffect::Create();
    hung.meshFlag = false;
    list.PushBack(hung);
    std::shared_ptr<TModelImpl> model = MakeModel(list);

    EXPECT_STREQ(model->GetClassName(), "TModelImpl");
    EXPECT_TRUE(model->IsA(TModel::ClassId()));
    EXPECT_TRUE(model->IsKindOf(TAsset::ClassId()));
    // The base transform reads identity even though MakeModel passed a translation; the written
    // message still carries that translation in row 3 of its transform.
    EXPECT_EQ(model->GetBaseTransform(), kIdentityMat4);
    ASSERT_TRUE(model->FindMeshData("twin"));
    EXPECT_EQ(model->FindMeshData("twin")->mesh, first);
    EXPECT_TRUE(model->FindMeshData("twin")->meshFlag);
    EXPECT_EQ(model->FindMeshData("nobody"), nullptr);

    TsProtoBuf::Model message;
    model->WriteProto(&message);
    EXPECT_EQ(message.name(), "model");
    EXPECT_EQ(message.transform().row3().z(), 3.0f);
    ASSERT_EQ(message.meshes_size(), 2);
    // node_name is written even when the bone name is empty. An entry built from a mesh alone
    // defaults meshFlag to true and has no effect.
    EXPECT_TRUE(message.meshes(0).has_node_name());
    EXPECT_EQ(message.meshes(0).node_name(), "");
    EXPECT_TRUE(message.meshes(0).mesh_flag());
    EXPECT_FALSE(message.meshes(0).has_effect());
    EXPECT_EQ(message.meshes(1).node_name(), "hand");
    EXPECT_FALSE(message.meshes(1).mesh_flag());
    EXPECT_TRUE(message.meshes(1).effect().has_effect_3d());
    EXPECT_TRUE(message.IsInitialized());
}

// Drawing an empty model outside a frame must still leave the world matrix as it was.
TEST_F(Models, DrawSetsTheWorldAndEachEntrysEffectThenPutsTheWorldBack)
{
    TMat4 before;
    before.m[3] = TVec4(5, 5, 5, 1);
    renderer->SetWorldMatrix(before);
    TMat4 placement;
    placement.m[0] = TVec4(2, 0, 0, 0);

    std::shared_ptr<TModelImpl> empty = MakeModel({});
    TModel::TAnimationList animations;
    empty->Draw(empty->GetMeshDataList(), animations, placement);
    EXPECT_EQ(renderer->WorldMatrix(), before);

    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin3d());
    renderer->SetWorldMatrix(before);
    // The same noting mesh serves both entries, so its record holds one draw per entry, in list
    // order.
    auto noted = std::make_shared<TNotingMesh>("noted");
    TModel::TModelMeshData lit(noted);
    lit.effect = T3dEffect::Create();
    TModel::TMeshDataList list;
    list.PushBack(lit);
    list.PushBack(TModel::TModelMeshData(noted));
    std::shared_ptr<TModelImpl> model = MakeModel(list);
    model->Draw(model->GetMeshDataList(), animations, placement);
    EXPECT_EQ(renderer->WorldMatrix(), before);
    renderer->End3d();
    renderer->EndDraw(true);

    ASSERT_EQ(noted->worlds.size(), 2u);
    // The world set for the mesh equals the placement handed to Draw, and the earlier world is
    // restored once Draw returns.
    EXPECT_EQ(noted->worlds[0], placement);
    EXPECT_EQ(noted->effects[0], lit.effect);
    // An entry without an effect is drawn with none set.
    EXPECT_EQ(noted->effects[1], nullptr);
}

} // namespace
} // namespace TS50
