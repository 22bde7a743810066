#pragma once

// The mesh that owns its vertices and indices. Built complete and loaded, and never changed
// afterwards; exactly one of the two vertex arrays is set.

#include "core/model3d/TMesh.h"

namespace TS50
{

class TMeshImpl : public TMesh
{
public:
    // Take ownership of the array (allocated with new[]); the indices are copied. The lit form
    // fills in the normals the vertices lack.
    TMeshImpl(const TString& name, TColoredVertex* vertices, int vertexCount,
              const std::vector<uint16_t>& indices, int primitiveType);
    TMeshImpl(const TString& name, TLitVertex* vertices, int vertexCount,
              const std::vector<uint16_t>& indices, int primitiveType);
    ~TMeshImpl() override;
    TMeshImpl(const TMeshImpl&) = delete;
    TMeshImpl& operator=(const TMeshImpl&) = delete;

    bool Load() override { return GetLoadState() == kLoaded; }
    void Draw() override;
    const uint16_t* GetIndices() const override { return mIndices.data(); }
    int GetIndexCount() const override { return static_cast<int>(mIndices.size()); }
    TLitVertex* GetLitVertices() const override { return mLitVertices; }
    TColoredVertex* GetColoredVertices() const override { return mColoredVertices; }
    int GetVertexCount() const override { return mVertexCount; }
    void WriteProto(TsProtoBuf::Mesh* message) const override;

    int GetPrimitiveType() const { return mPrimitiveType; }
    const std::vector<uint16_t>& GetIndexList() const { return mIndices; }

    // Gives every vertex whose normal is zero the normalised, area-weighted sum of the face
    // normals of the triangles it belongs to; vertices with a normal keep it. Only triangle
    // lists, strips and fans have faces.
    static void GenerateNormals(TLitVertex* vertices, int vertexCount,
                                const std::vector<uint16_t>& indices, int primitiveType);

private:
    int32_t mPrimitiveType;
    TLitVertex* mLitVertices = nullptr;
    TColoredVertex* mColoredVertices = nullptr;
    std::vector<uint16_t> mIndices;
    int32_t mVertexCount;
};

} // namespace TS50
