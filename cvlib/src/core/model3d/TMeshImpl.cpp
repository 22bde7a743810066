/*
 * Stores a mesh's vertices and indices and draws them. Both constructors take the vertex array and
 * copy the indices. The lit constructor then fills missing normals through GenerateNormals before
 * marking the mesh loaded, so normals are final before any draw or WriteProto. Draw and WriteProto
 * pick the layout by which of the two arrays is non-null.
 */
#include "core/model3d/TMeshImpl.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/mesh.pb.h"
#include "core/platform/TVec.h"

namespace TS50
{

namespace
{

TVec3 Position(const TLitVertex& v)
{
    return TVec3(v.x, v.y, v.z);
}

TVec3 Normal(const TLitVertex& v)
{
    return TVec3(v.nx, v.ny, v.nz);
}

void SetNormal(TLitVertex& v, const TVec3& n)
{
    v.nx = n.x;
    v.ny = n.y;
    v.nz = n.z;
}

} // namespace

TMeshImpl::TMeshImpl(const TString& name, TColoredVertex* vertices, int vertexCount,
                     const std::vector<uint16_t>& indices, int primitiveType)
    : TMesh(name), mPrimitiveType(primitiveType), mColoredVertices(vertices), mIndices(indices),
      mVertexCount(vertexCount)
{
    SetLoadState(kLoaded);
}

TMeshImpl::TMeshImpl(const TString& name, TLitVertex* vertices, int vertexCount,
                     const std::vector<uint16_t>& indices, int primitiveType)
    : TMesh(name), mPrimitiveType(primitiveType), mLitVertices(vertices), mIndices(indices),
      mVertexCount(vertexCount)
{
    GenerateNormals(mLitVertices, mVertexCount, mIndices, mPrimitiveType);
    SetLoadState(kLoaded);
}

TMeshImpl::~TMeshImpl()
{
    // Only one array is set, and delete[] on the null one does nothing.
    delete[] mLitVertices;
    delete[] mColoredVertices;
}

void TMeshImpl::Draw()
{
    // A non-null lit array picks the lit layout; otherwise the coloured array is drawn.
    const TVertexSet set = mLitVertices ? TVertexSet(mLitVertices, mVertexCount)
                                        : TVertexSet(mColoredVertices, mVertexCount);
    DrawMeshIndexed(set, mIndices, mPrimitiveType);
}

void TMeshImpl::WriteProto(TsProtoBuf::Mesh* message) const
{
    message->set_name(GetName().CStr());
    message->set_primitive_type(
        static_cast<TsProtoBuf::PrimitiveType>(PrimitiveTypeToProto(mPrimitiveType)));
    for (uint16_t index : mIndices)
        message->add_indices(index);
    for (int i = 0; i < mVertexCount; ++i)
    {
        TsProtoBuf::Vertex* out = message->add_vertices();
        if (mLitVertices)
        {
            const TLitVertex& v = mLitVertices[i];
            TS50::WriteProto(TVec3(v.x, v.y, v.z), out->mutable_position());
            TS50::WriteProto(TVec3(v.nx, v.ny, v.nz), out->mutable_normal());
            TS50::WriteProto(TVec2(v.u, v.v), out->mutable_uv());
        }
        else
        {
            const TColoredVertex& v = mColoredVertices[i];
            TS50::WriteProto(TVec3(v.x, v.y, v.z), out->mutable_position());
            TS50::WriteProto(v.color, out->mutable_color());
            TS50::WriteProto(TVec2(v.u, v.v), out->mutable_uv());
        }
    }
    message->set_vertex_type(mLitVertices ? TsProtoBuf::VERTEX_LIT : TsProtoBuf::VERTEX_COLORED);
}

void TMeshImpl::GenerateNormals(TLitVertex* vertices, int vertexCount,
                                const std::vector<uint16_t>& indices, int primitiveType)
{
    // Other primitive types have no faces, so their normals are left as read.
    if (primitiveType != kPrimTriangleList && primitiveType != kPrimTriangleStrip &&
        primitiveType != kPrimTriangleFan)
        return;
    std::vector<bool> given(static_cast<size_t>(vertexCount));
    bool allGiven = true;
    for (int i = 0; i < vertexCount; ++i)
    {
        given[i] = !(Normal(vertices[i]) == TVec3(0, 0, 0));
        allGiven = allGiven && given[i];
    }
    // When every vertex already has a normal there is nothing to fill.
    if (allGiven)
        return;

    const size_t n = indices.size();
    // A list takes indices three at a time, while strips and fans take one new index per triangle.
    // Example: six list indices give k = 0 and 3. Five strip indices give k = 0, 1, 2, that is,
    // triangles (0,1,2), (1,2,3) and (2,3,4). A fan at k = 1 gives corners indices[0], indices[2]
    // and indices[3].
    const size_t step = primitiveType == kPrimTriangleList ? 3 : 1;
    for (size_t k = 0; k + 2 < n; k += step)
    {
        // A strip keeps the index order of every triangle: its winding is not alternated.
        const uint16_t corners[3] = {primitiveType == kPrimTriangleFan ? indices[0] : indices[k],
                                     indices[k + 1], indices[k + 2]};
        // Geometry built in code is not checked against its vertex count elsewhere; a corner
        // outside the array contributes to no normal rather than to memory past it.
        if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
            continue;
        const TVec3 a = Position(vertices[corners[0]]);
        // Not normalised: larger triangles weigh more.
        const TVec3 face =
            Cross(Position(vertices[corners[1]]) - a, Position(vertices[corners[2]]) - a);
        for (uint16_t corner : corners)
            if (!given[corner])
                SetNormal(vertices[corner], Normal(vertices[corner]) + face);
    }
    // A vertex in no triangle, or whose face normals cancel, stays zero rather than being
    // normalised from a zero length.
    for (int i = 0; i < vertexCount; ++i)
    {
        TVec3 sum = Normal(vertices[i]);
        if (!given[i] && !(sum == TVec3(0, 0, 0)))
            SetNormal(vertices[i], sum.Normalize());
    }
}

} // namespace TS50
