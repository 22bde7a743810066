// Model containers and the K3D loader, on K3D files held in memory: what a load builds and
// registers, how the finders and the asset manager find it, the load state's guards, Get's
// choices, and damaged files, missing names and files too large to read.

#include "tests/core/model3d/ModelFilesSupport.h"

#include "core/files/TAssetManager.h"
#include "core/files/TLoader.h"
#include "core/model3d/K3dConversions.h"
#include "core/model3d/K3dFileReader.h"
#include "core/model3d/Model3dServices.h"
#include "core/model3d/T3dAnimation.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TK3dFile.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/collada/TDaeFile.h"
#include "core/platform/EngineServices.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <chrono>
#include <future>
#include <thread>

namespace TS50
{
namespace
{

TsProtoBuf::Mesh* AddQuad(TsProtoBuf::K3dFile& file, const std::string& name)
{
    TsProtoBuf::Mesh* mesh = file.add_meshes();
    *mesh = cvtools::MakeMeshSample().meshes(0);
    mesh->set_name(name);
    return mesh;
}

// A skin of one bone over a quad of its own.
void AddSkin(TsProtoBuf::K3dFile& file, const std::string& name)
{
    TsProtoBuf::Skin* skin = file.add_skins();
    skin->set_name(name);
    *skin->mutable_mesh() = cvtools::MakeMeshSample().meshes(0);
    skin->mutable_mesh()->set_name(name + "Body");
    for (int v = 0; v < 4; ++v)
    {
        TsProtoBuf::Skin_VertexSkinData* data = skin->add_vertex_skin_data();
        data->add_bone_indices(0);
        data->add_weights(1);
    }
    skin->add_bone_names("root");
    WriteProto(kIdentityMat4, skin->add_inverse_bind_matrices());
}

TsProtoBuf::Model* AddModel(TsProtoBuf::K3dFile& file, const std::string& name, bool skeleton,
                            std::initializer_list<const char*> meshes)
{
    TsProtoBuf::Model* model = file.add_models();
    model->set_name(name);
    WriteProto(kIdentityMat4, model->mutable_transform());
    if (skeleton)
    {
        model->mutable_skeleton()->set_name(name + "Skeleton");
        TsProtoBuf::Skeleton_Bone* bone = model->mutable_skeleton()->add_bones();
        bone->set_joint_name("root");
        bone->set_node_name("root");
        bone->set_parent(-1);
    }
    for (const char* mesh : meshes)
        model->add_meshes()->set_mesh_name(mesh);
    return model;
}

class ContainerFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedServices = EngineServices().render;
        RegisterModel3dServices();
    }
    void TearDown() override
    {
        for (const char* extension : {"k3d", "dae"})
            TAssetManager::UnregisterAssetKind(extension);
        EngineServices().render = mSavedServices;
    }

    // Waits (at most ten seconds) until the loader has loaded or failed the asset.
    static bool Settles(const TAsset& asset)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (asset.GetLoadState() == TAsset::kNotLoaded &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return asset.GetLoadState() != TAsset::kNotLoaded;
    }

    // Runs a call that must not wait for a load on a thread of its own, and gives it a few
    // seconds. One that waits for the held-back loader fails here at once instead of hanging
    // the test; the loader is let go then, so that the call can end.
    template <class Call> static auto WithoutWaiting(const char* what, Call call)
    {
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        {
            ADD_FAILURE() << what << " waited for the held-back loader instead of returning";
            TLoader::Instance()->ResumeAfterDeviceReset();
        }
        return result.get();
    }

    TRenderServices mSavedServices;
    test::TPrivateLog mLog;
    test::TMemoryFiles mFiles;
    // Goes first, with its loader, while the files are still there.
    TAssetManager mAssets;
};

TEST_F(ContainerFiles, BaseNamesDropParametersItemsAndTheFileEnding)
{
    const struct
    {
        const char* file;
        const char* base;
    } cases[] = {
        {"boat.dae", "boat"},
        {"boat.k3d", "boat"},
        {"scene.k3d?lod=1", "scene"},
        {"models/ship.k3d", "models/ship"},
        {"scene.k3d<Cam>", "scene"},
        {"a?b<c>.k3d", "a"},
        // Both endings go, ".dae" first; the tests tell case apart.
        {"x.k3d.dae", "x"},
        {"x.dae.k3d", "x.dae"},
        {"Boat.K3D", "Boat.K3D"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContainerBaseName(c.file), TString(c.base)) << c.file;
    EXPECT_EQ(TK3dFile("models/ship.k3d?lod=1").GetBaseName(), TString("models/ship"));
}

TEST_F(ContainerFiles, ALoadBuildsEveryKindOfObjectAndTheBuildersRegisterTheirs)
{
    TsProtoBuf::K3dFile file;
    file.add_animations()->set_name("Walk");
    file.add_cameras()->set_name("Cam");
    AddQuad(file, "quad");
    AddQuad(file, "twin");
    AddSkin(file, "twin");
    AddModel(file, "Figure", true, {"quad"});
    mFiles.Add("models/box.k3d", file);

    std::shared_ptr<TContainerFile> box = TContainerFile::Get("models/box.k3d", true);
    ASSERT_TRUE(box);
    EXPECT_STREQ(box->GetClassName(), "TK3dFile");
    EXPECT_EQ(box->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(box->GetAnimations().Size(), 1u);
    EXPECT_EQ(box->GetCameras().Size(), 1u);
    EXPECT_EQ(box->GetModels().Size(), 1u);

    // A plain mesh and a skinned one of one name: both listed, the plain one first, so the
    // finder gives it; the skinned one, registered later, holds the shared item name.
    ASSERT_EQ(box->GetMeshes().Size(), 3u);
    std::shared_ptr<TMesh> plain = box->FindMesh("twin");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->IsKindOf(TSkinMesh::ClassId()));
    EXPECT_TRUE(box->GetMeshes().Back()->IsKindOf(TSkinMesh::ClassId()));
    EXPECT_EQ(mAssets.FindAsset("models/box<twin>"), box->GetMeshes().Back());

    EXPECT_EQ(mAssets.FindAsset("models/box<quad>"), box->FindMesh("quad"));
    EXPECT_EQ(mAssets.FindAsset("models/box<Figure>"), box->FindModel("Figure"));
    EXPECT_EQ(mAssets.FindAsset("models/box<Walk>"), box->FindAnimation("Walk"));
    ASSERT_EQ(box->FindModel("Figure")->GetMeshDataList().Size(), 1u);
    EXPECT_EQ(box->FindModel("Figure")->GetMeshDataList().Front().mesh, box->FindMesh("quad"));

    // A camera is the container's item, never an asset of its own name.
    std::shared_ptr<TCamera> camera = box->FindCamera("Cam");
    ASSERT_TRUE(camera);
    EXPECT_EQ(box->FindItem("Cam"), camera);
    EXPECT_EQ(mAssets.LoadAsset("models/box.k3d<Cam>"), camera);
    EXPECT_FALSE(mAssets.FindAsset("models/box<Cam>"));
    // Items are asked for by their exact name.
    EXPECT_FALSE(box->FindItem("cam"));
    EXPECT_FALSE(box->FindItem("Nobody"));

    // RegisterItems puts every object under its item name, the camera too.
    static_cast<TK3dFile&>(*box).RegisterItems();
    EXPECT_EQ(mAssets.FindAsset("models/box<Cam>"), camera);
}

TEST_F(ContainerFiles, FindersLoadFirstAndFindItemPrefersTheMesh)
{
    TsProtoBuf::K3dFile file;
    AddQuad(file, "same");
    AddModel(file, "same", true, {"same"});
    mFiles.Add("both.k3d", file);

    auto container = std::make_shared<TK3dFile>("both.k3d");
    EXPECT_EQ(container->GetLoadState(), TAsset::kNotLoaded);
    std::shared_ptr<TAsset> item = container->FindItem("same");
    EXPECT_EQ(container->GetLoadState(), TAsset::kLoaded);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->IsKindOf(TMesh::ClassId()));
    EXPECT_TRUE(container->FindModel("same"));
}

TEST_F(ContainerFiles, GetQueuesANewContainerOnceAndHandsTheSameOneOut)
{
    mFiles.Add("chair.k3d", TsProtoBuf::K3dFile());
    mAssets.FlushLoader();
    // Held back, the loader shows that Get returned at once with the container queued.
    TLoader::Instance()->SuspendForDeviceLoss();
    std::shared_ptr<TContainerFile> chair = WithoutWaiting(
        "Get of a new container", [] { return TContainerFile::Get("chair.k3d", false); });
    ASSERT_TRUE(chair);
    EXPECT_EQ(chair->GetLoadState(), TAsset::kNotLoaded);
    EXPECT_EQ(mAssets.FindAsset("chair.k3d"), chair);
    EXPECT_EQ(WithoutWaiting("Get of a queued container",
                             [] { return TContainerFile::Get("chair.k3d", false); }),
              chair);
    TLoader::Instance()->ResumeAfterDeviceReset();
    EXPECT_TRUE(Settles(*chair)) << "the loader did not take up the queued container";
    EXPECT_EQ(chair->GetLoadState(), TAsset::kLoaded);
}

TEST_F(ContainerFiles, GetMakesContainersOnlyOfWhatCanBeOne)
{
    mFiles.Add("desk.k3d", TsProtoBuf::K3dFile());
    mFiles.Add("stool.k3d", TsProtoBuf::K3dFile());

    // Another kind of asset under the name is no container: a new one takes its place.
    std::shared_ptr<TCamera> notAContainer = TCamera::Create("desk");
    mAssets.RegisterAsset("desk.k3d", notAContainer, false);
    std::shared_ptr<TContainerFile> desk = TContainerFile::Get("desk.k3d", true);
    ASSERT_TRUE(desk);
    EXPECT_STREQ(desk->GetClassName(), "TK3dFile");
    EXPECT_EQ(mAssets.FindAsset("desk.k3d"), desk);

    // A name without an ending goes through the asset manager's search.
    std::shared_ptr<TContainerFile> stool = TContainerFile::Get("stool", true);
    ASSERT_TRUE(stool);
    EXPECT_EQ(stool->GetFileName(), TString("stool.k3d"));
    EXPECT_EQ(mAssets.FindAsset("stool"), stool);

    // Nothing of that name.
    EXPECT_FALSE(TContainerFile::Get("nothing", true));
    EXPECT_FALSE(mAssets.FindAsset("nothing"));

    // COLLADA files make COLLADA containers, registered and loaded like K3D containers; a
    // missing file fails.
    std::shared_ptr<TContainerFile> boat = TContainerFile::Get("boat.dae", true);
    ASSERT_TRUE(boat);
    EXPECT_TRUE(boat->IsKindOf(TDaeFile::ClassId()));
    EXPECT_EQ(mAssets.FindAsset("boat.dae"), boat);
    EXPECT_EQ(boat->GetLoadState(), TAsset::kFailed);
}

TEST_F(ContainerFiles, ALoadRunsOnceWhateverHappensToTheFileAfterwards)
{
    // An empty file is a K3D file without objects.
    mFiles.Add("empty.k3d", "");
    auto empty = std::make_shared<TK3dFile>("empty.k3d");
    EXPECT_TRUE(empty->Load());
    EXPECT_EQ(empty->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(empty->GetCameras().Size() + empty->GetMeshes().Size() + empty->GetModels().Size() +
                  empty->GetAnimations().Size(),
              0u);

    TsProtoBuf::K3dFile one;
    AddQuad(one, "quad");
    mFiles.Add("empty.k3d", one);
    EXPECT_TRUE(empty->Load());
    EXPECT_EQ(empty->GetMeshes().Size(), 0u);

    // A failed container is not read again.
    auto gone = std::make_shared<TK3dFile>("gone.k3d");
    EXPECT_FALSE(gone->Load());
    EXPECT_EQ(gone->GetLoadState(), TAsset::kFailed);
    mFiles.Add("gone.k3d", one);
    EXPECT_FALSE(gone->Load());
    EXPECT_EQ(gone->GetMeshes().Size(), 0u);

    // A load asked for again after a finished one (every request puts the state back to "not
    // loaded") keeps the objects the first one built.
    mFiles.Add("one.k3d", one);
    std::shared_ptr<TContainerFile> loaded = TContainerFile::Get("one.k3d", true);
    ASSERT_EQ(loaded->GetMeshes().Size(), 1u);
    loaded->RequestLoad(true);
    EXPECT_EQ(loaded->GetLoadState(), TAsset::kLoaded);
    EXPECT_EQ(loaded->GetMeshes().Size(), 1u);
}

TEST_F(ContainerFiles, NamesAnObjectRefersToThatTheFileLacksAreLoggedOnceEach)
{
    TsProtoBuf::K3dFile file;
    AddQuad(file, "quad");
    AddModel(file, "loose", false, {"quad"});
    TsProtoBuf::Model* model = AddModel(file, "Figure", true, {"ghost", "quad", "ghost", "quad"});
    for (int entry : {1, 3})
    {
        TsProtoBuf::ToonShadingEffect* toon =
            model->mutable_meshes(entry)->mutable_effect()->mutable_toon_shading_effect();
        toon->set_texture("nowhere/skin.png");
        toon->set_toon_texture("nowhere/ramp.png");
    }
    // The entry after a missing mesh is checked against its own effect, of another kind than
    // the entry before the gap.
    TsProtoBuf::Model* second = AddModel(file, "Second", true, {"quad", "hole", "quad"});
    TsProtoBuf::Effect* lit = second->mutable_meshes(0)->mutable_effect();
    lit->mutable_effect_3d();
    lit->mutable_basic_effect()->set_texture("nowhere/first.png");
    second->mutable_meshes(2)->mutable_effect()->mutable_toon_shading_effect()->set_texture(
        "nowhere/after.png");
    mFiles.Add("parts.k3d", file);

    std::shared_ptr<TContainerFile> parts = TContainerFile::Get("parts.k3d", true);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->GetLoadState(), TAsset::kLoaded);
    // A model without a skeleton is not built; its meshes are.
    EXPECT_FALSE(parts->FindModel("loose"));
    EXPECT_TRUE(parts->FindMesh("quad"));
    std::shared_ptr<TModel> figure = parts->FindModel("Figure");
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->GetMeshDataList().Size(), 2u);

    EXPECT_EQ(mLog.Count("K3D file \"parts.k3d\": model \"loose\" has no skeleton; not built"), 1);
    for (const char* line :
         {"mesh \"ghost\" is missing", "texture \"nowhere/skin.png\" is missing",
          "texture \"nowhere/ramp.png\" is missing", "mesh \"hole\" is missing",
          "texture \"nowhere/first.png\" is missing", "texture \"nowhere/after.png\" is missing"})
        EXPECT_EQ(mLog.Count(std::string("K3D file \"parts.k3d\": ") + line + "; built without it"),
                  1)
            << line;
}

TEST_F(ContainerFiles, DamagedFilesFailWithALogLineAndNoObjects)
{
    TsProtoBuf::K3dFile whole = cvtools::MakeFigureSample();
    const std::string bytes = whole.SerializeAsString();
    mFiles.Add("half.k3d", bytes.substr(0, bytes.size() / 2));
    mFiles.Add("noise.k3d", std::string(64, '\xFF'));
    // Registered with a size far beyond its bytes: a loader that read before checking the
    // size would read past them.
    static const char kTooLarge[16] = {};
    RegisterMemoryFile("huge.k3d", kTooLarge, int(kMaxK3dFileBytes) + 1);

    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {
        {"half.k3d", "malformed, truncated or nested too deeply"},
        {"noise.k3d", "malformed, truncated or nested too deeply"},
        {"huge.k3d", "larger than 64 MiB"},
        {"absent.k3d", "cannot be opened"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TContainerFile> container = TContainerFile::Get(c.name, true);
        ASSERT_TRUE(container);
        EXPECT_EQ(container->GetLoadState(), TAsset::kFailed);
        EXPECT_EQ(container->GetMeshes().Size() + container->GetModels().Size(), 0u);
        EXPECT_EQ(mLog.Count(std::string("K3D file \"") + c.name + "\" not loaded: " + c.reason),
                  1);
        EXPECT_FALSE(mAssets.LoadAsset((std::string(c.name) + "<Figure>").c_str()));
    }
    RegisterMemoryFile("huge.k3d", nullptr, 0);
}

} // namespace
} // namespace TS50
