// K3D files: any bytes are parsed or refused within the file's size and nesting limits; a file
// that parses converts its values and builds its models' effect chains, and writes back into
// bytes that parse again. Seeds: the K3D fixtures written at build time (tools/k3d_fixtures).

#include "core/model3d/K3dConversions.h"
#include "core/model3d/K3dFileReader.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
