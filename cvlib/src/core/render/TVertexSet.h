#pragma once

// The vertex layouts the renderer draws, their kinds, and the holder that hands a run of
// vertices to the draw calls. The layouts are the device's flexible vertex formats, so a
// vertex array goes to the device as it is.

#include "core/platform/TColor.h"
#include "core/render/RenderStateValues.h"

#include <cstdint>

namespace TS50
{

// Vertex kinds.
constexpr int32_t kLitVertexKind = 0;
constexpr int32_t kColoredVertexKind = 1;
constexpr int32_t k2dVertexKind = 2;
constexpr int32_t kScreenVertexKind = 3;

// Primitive types (the device's numbers).
constexpr int kPrimPointList = 1;
constexpr int kPrimLineList = 2;
constexpr int kPrimLineStrip = 3;
constexpr int kPrimTriangleList = 4;
constexpr int kPrimTriangleStrip = 5;
constexpr int kPrimTriangleFan = 6;

// Position, normal, one texture coordinate pair; drawn lit.
struct TLitVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float u = 0, v = 0;
};

// Position, colour, one texture coordinate pair; drawn unlit.
struct TColoredVertex
{
    float x = 0, y = 0, z = 0;
    TColor32 color;
    float u = 0, v = 0;
};

// The 2D vertex: the layout of a coloured vertex, kept a type of its own so the draw cache
// can tell sprite quads from other geometry.
struct T2dVertex
{
    float x = 0, y = 0, z = 0;
    TColor32 color;
    float u = 0, v = 0;
};

// A pre-transformed position in target pixels (with its reciprocal w), colour, one pair.
struct TScreenVertex
{
    float x = 0, y = 0, z = 0, rhw = 1;
    TColor32 color;
    float u = 0, v = 0;
};

static_assert(sizeof(TLitVertex) == 32 && sizeof(TColoredVertex) == 24 && sizeof(T2dVertex) == 24 &&
              sizeof(TScreenVertex) == 28);

// Bytes per vertex of a kind; an unknown kind counts as lit.
int GetVertexStride(int32_t kind);
// The device's flexible vertex format of a kind.
uint32_t GetVertexFormat(int32_t kind);
// Byte offset of the texture coordinate pair of a kind.
int GetVertexUVOffset(int32_t kind);

// A run of vertices of one kind; it does not own them.
class TVertexSet
{
public:
    TVertexSet() = default;
    TVertexSet(TLitVertex* vertices, int count) : TVertexSet(kLitVertexKind, vertices, count) {}
    TVertexSet(TColoredVertex* vertices, int count)
        : TVertexSet(kColoredVertexKind, vertices, count)
    {
    }
    TVertexSet(T2dVertex* vertices, int count) : TVertexSet(k2dVertexKind, vertices, count) {}
    TVertexSet(TScreenVertex* vertices, int count) : TVertexSet(kScreenVertexKind, vertices, count)
    {
    }
    // Kind and count of another set over other vertices.
    TVertexSet(const TVertexSet& other, void* vertices)
        : mKind(other.mKind), mVertices(vertices), mCount(other.mCount)
    {
    }
    TVertexSet(int32_t kind, void* vertices, int count)
        : mKind(kind), mVertices(vertices), mCount(count)
    {
    }

    int32_t GetKind() const { return mKind; }
    void* GetVertices() const { return mVertices; }
    int GetCount() const { return mCount; }
    void SetCount(int count) { mCount = count; }
    void SetVertices(void* vertices) { mVertices = vertices; }
    void SetKind(int32_t kind) { mKind = kind; }

private:
    int32_t mKind = kLitVertexKind;
    void* mVertices = nullptr;
    int mCount = 0;
};

} // namespace TS50
