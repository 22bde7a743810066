// K3D files: any bytes are loaded through the model container from a memory file, as the asset
// manager loads a model file, or refused within the file's size and nesting limits; whatever
// was built writes back. Bytes that parse bare also convert their values and build their
// models' effect chains, and write back into bytes that parse again. Seeds: the K3D fixtures
// and the figure written at build time (tools/k3d_fixtures).

#include "FuzzInput.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/K3dConversions.h"
#include "core/model3d/K3dFileReader.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TK3dFile.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/TSkinMesh.h"
#include "core/render/TEffect.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace TS50;

namespace
{

void ConvertValues(const TsProtoBuf::K3dFile& file)
{
    for (const TsProtoBuf::Mesh& mesh : file.meshes())
        for (const TsProtoBuf::Vertex& vertex : mesh.vertices())
        {
            TVec3 position, normal;
            TVec2 uv;
            TColor color;
            ReadProto(vertex.position(), position);
            ReadProto(vertex.normal(), normal);
            ReadProto(vertex.uv(), uv);
            ReadProto(vertex.color(), color);
        }
    for (const TsProtoBuf::Model& model : file.models())
    {
        TMat4 transform;
        ReadProto(model.transform(), transform);
        for (const TsProtoBuf::Model_MeshData& entry : model.meshes())
            TEffect::CreateFromProto("fuzz/model", entry.effect());
    }
}

void WriteBack(TK3dFile& container)
{
    TsProtoBuf::K3dFile out;
    for (const std::shared_ptr<TCamera>& camera : container.GetCameras())
        camera->WriteProto(out.add_cameras());
    for (const std::shared_ptr<TMesh>& mesh : container.GetMeshes())
        if (auto skin = std::dynamic_pointer_cast<TSkinMesh>(mesh))
            skin->WriteSkinProto(out.add_skins());
        else
            mesh->WriteProto(out.add_meshes());
    for (const std::shared_ptr<TModel>& model : container.GetModels())
        model->WriteProto(out.add_models());
    for (const std::shared_ptr<TAnimation>& animation : container.GetAnimations())
        if (auto skeletal = std::dynamic_pointer_cast<TSkeletalAnimation>(animation))
            skeletal->WriteProto(out.add_animations());
    // An object built without a part the format requires (a skin whose mesh was refused)
    // writes back without it.
    out.SerializePartialAsString();
}

// A manager of its own for each input, so models find the meshes of their file and the
// names of one input do not pile up over a run.
void LoadThroughContainer(const uint8_t* data, size_t size)
{
    TAssetManager assets;
    fuzz::TFuzzFile input("fuzz/figure.k3d", data, size);
    auto container = std::make_shared<TK3dFile>("fuzz/figure.k3d");
    if (container->Load())
        WriteBack(*container);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadThroughContainer(data, size);
    TsProtoBuf::K3dFile file;
    if (!ParseK3dFile(data, size, file, "fuzz.k3d"))
        return 0;
    ConvertValues(file);
    const std::string bytes = file.SerializeAsString();
    TsProtoBuf::K3dFile again;
    if (!ParseK3dFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again,
                      "fuzz.k3d (written back)"))
        std::abort();
    return 0;
}
