// K3D meshes: any bytes parsed as a mesh message either make no mesh or one whose indices all
// lie inside its vertices; its normals are generated and its ink outline built without reading
// past either array, and writing it gives a message that makes the same mesh again.
// Seeds: fuzz/seeds/k3d_mesh (a lit quad and a coloured strip).

#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TSilhouette.h"
#include "core/model3d/mesh.pb.h"

#include <cstddef>
#include <cstdint>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TsProtoBuf::Mesh message;
    if (!message.ParseFromArray(data, static_cast<int>(size)))
        return 0;
    std::shared_ptr<TMesh> mesh = TMesh::CreateFromProto("fuzz.k3d", message);
    if (!mesh)
        return 0;
    for (int i = 0; i < mesh->GetIndexCount(); ++i)
        if (mesh->GetIndices()[i] >= mesh->GetVertexCount())
            __builtin_trap();
    if (mesh->GetLitVertices())
    {
        TMat4 world;
        world.m[3] = TVec4(0, 0, 5, 1);
        TMat4 projection;
        projection.SetOrthoOffCenter(-2, 2, -2, 2, 0, 10);
        TSilhouette silhouette(2.0f, TColor(0, 0, 0, 1), world, kIdentityMat4, projection, 64, 64);
        int count = 0;
        silhouette.Build(mesh->GetLitVertices(), static_cast<uint32_t>(mesh->GetVertexCount()),
                         mesh->GetIndices(), static_cast<uint32_t>(mesh->GetIndexCount()) / 3 * 3,
                         &count);
        if (count % 6 != 0)
            __builtin_trap();
    }
    TsProtoBuf::Mesh written;
    mesh->WriteProto(&written);
    std::shared_ptr<TMesh> again = TMesh::CreateFromProto("fuzz.k3d", written);
    if (!again || again->GetVertexCount() != mesh->GetVertexCount() ||
        again->GetIndexCount() != mesh->GetIndexCount())
        __builtin_trap();
    return 0;
}
