/*
 * Turns a K3D mesh message into a TMeshImpl. CreateFromProto checks the vertex count, the vertex
 * type and every index, then copies the vertices into a new[] array in the lit or coloured layout.
 * It registers the mesh with the asset manager under its container's key so that models can find
 * it. DrawMeshIndexed is the shared draw path that meshes feed their vertex set and indices into.
 */
#include "core/model3d/TMesh.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/K3dConversions.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/mesh.pb.h"
#include "core/platform/Log.h"
#include "core/platform/TFormatState.h"
#include "core/render/TRenderer.h"

namespace TS50
{

namespace
{

// These are the vertex type values as the file stores them.
constexpr int kK3dVertexLit = 1;
constexpr int kK3dVertexColored = 2;

TLitVertex* ReadLitVertices(const TsProtoBuf::Mesh& message)
{
    // The array is handed to TMeshImpl, which frees it with delete[]; zero normals read here are
    // filled in later by that constructor.
    auto* vertices = new TLitVertex[static_cast<size_t>(message.vertices_size())];
    for (int i = 0; i < message.vertices_size(); ++i)
    {
        const TsProtoBuf::Vertex& in = message.vertices(i);
        TVec3 position, normal;
        TVec2 uv;
        ReadProto(in.position(), position);
        ReadProto(in.normal(), normal);
        ReadProto(in.uv(), uv);
        vertices[i] = TLitVertex{position.x, position.y, position.z, normal.x,
                                 normal.y,   normal.z,   uv.x,       uv.y};
    }
    return vertices;
}

TColoredVertex* ReadColoredVertices(const TsProtoBuf::Mesh& message)
{
    // Coloured vertices carry no normal, so the message's normal field is not read.
    auto* vertices = new TColoredVertex[static_cast<size_t>(message.vertices_size())];
    for (int i = 0; i < message.vertices_size(); ++i)
    {
        const TsProtoBuf::Vertex& in = message.vertices(i);
        TVec3 position;
        TVec2 uv;
        TColor32 colour;
        ReadProto(in.position(), position);
        ReadProto(in.uv(), uv);
        ReadProto(in.color(), colour);
        vertices[i] = TColoredVertex{position.x, position.y, position.z, colour, uv.x, uv.y};
    }
    return vertices;
}

} // namespace

TClassId TMesh::ClassId()
{
    return reinterpret_cast<TClassId>(&TMesh::ClassId);
}

bool TMesh::IsKindOf(TClassId id) const
{
    if (id == ClassId() || id == TAsset::ClassId())
        return true;
    // An id that is neither mesh nor asset is asked of the delegate; with no delegate, the answer
    // is false.
    const std::shared_ptr<TAsset> delegate = GetDelegate();
    return delegate && delegate->IsKindOf(id);
}

void TMesh::WriteProto(TsProtoBuf::Mesh*) const {}

std::shared_ptr<TMesh> TMesh::CreateFromProto(const TString& container,
                                              const TsProtoBuf::Mesh& message)
{
    const TString name(message.name().c_str());
    const int primitiveType = PrimitiveTypeFromProto(message.primitive_type());
    // A message with no vertices gives an empty result with no log line.
    if (message.vertices_size() == 0)
        return nullptr;
    const int vertexType = message.vertex_type();
    if (vertexType != kK3dVertexLit && vertexType != kK3dVertexColored)
    {
        DebugLog(FormatTyped("TMeshImpl : Attempt to create a mesh with unknown vertex type %d",
                             vertexType));
        return nullptr;
    }
    // The file's indices are cut to the engine's 16 bits; one that then lands outside the
    // vertices would make the device read past them, so such a mesh is refused.
    std::vector<uint16_t> indices(static_cast<size_t>(message.indices_size()));
    for (int i = 0; i < message.indices_size(); ++i)
    {
        // Example: a file index of 65537 becomes 1 after the mask and passes with three vertices,
        // while 65539 becomes 3 and the mesh is refused.
        indices[i] = static_cast<uint16_t>(message.indices(i) & 0xFFFFu);
        if (indices[i] >= message.vertices_size())
        {
            DebugLog(FormatTyped("TMeshImpl : Mesh %s has index %d beyond its %d vertices", name,
                                 int(indices[i]), message.vertices_size()));
            return nullptr;
        }
    }

    std::shared_ptr<TMesh> mesh;
    if (vertexType == kK3dVertexLit)
        mesh = std::make_shared<TMeshImpl>(name, ReadLitVertices(message), message.vertices_size(),
                                           indices, primitiveType);
    else
        mesh = std::make_shared<TMeshImpl>(name, ReadColoredVertices(message),
                                           message.vertices_size(), indices, primitiveType);
    // Without an asset manager the mesh is still returned, but no container lookup will find it.
    // The key is container<name>, e.g. "hero<Body>", the same form FindContainerMesh builds.
    if (TAssetManager* assets = TAssetManager::Instance())
        assets->RegisterAsset(container + "<" + name + ">", mesh, false);
    return mesh;
}

void DrawMeshIndexed(const TVertexSet& set, const std::vector<uint16_t>& indices, int primitiveType)
{
    // The device's indexed draw needs at least one index.
    if (indices.empty())
        return;
    TRenderer::Instance()->DrawIndexedVertices(primitiveType, set, indices.data(),
                                               static_cast<int>(indices.size()));
}

} // namespace TS50
