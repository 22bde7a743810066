/*
 * Works out vertex counts, vertex layouts and matrix products for the drawing layer.
 * GfxLayoutFromFvf turns flexible-vertex-format bits into the byte offsets a back end reads
 * vertices with, and GfxMultiply composes row-vector transforms.
 */
#include "os/gfx/GfxDrawTypes.h"

namespace TS50
{

uint32_t GfxVertexCount(GfxPrimitiveType type, uint32_t n)
{
    // Strips and fans share vertices between neighbours, so n primitives need n plus the first
    // primitive's extra vertices; 0 primitives gives 0, not 1 or 2. For example, 3 triangles take
    // 9 vertices as a list but 5 as a strip.
    switch (type)
    {
    case GfxPrimitiveType::PointList:
        return n;
    case GfxPrimitiveType::LineList:
        return n * 2;
    case GfxPrimitiveType::LineStrip:
        return n ? n + 1 : 0;
    case GfxPrimitiveType::TriangleList:
        return n * 3;
    case GfxPrimitiveType::TriangleStrip:
    case GfxPrimitiveType::TriangleFan:
        return n ? n + 2 : 0;
    }
    return 0;
}

bool GfxLayoutFromFvf(uint32_t fvf, GfxVertexLayout& out)
{
    const uint32_t known = GFX_FVF_XYZ | GFX_FVF_XYZRHW | GFX_FVF_NORMAL | GFX_FVF_DIFFUSE |
                           GFX_FVF_SPECULAR | GFX_FVF_TEXCOUNT_MASK;
    const uint32_t position = fvf & (GFX_FVF_XYZ | GFX_FVF_XYZRHW);
    const uint32_t texSets = (fvf & GFX_FVF_TEXCOUNT_MASK) >> 8;
    // Refuses unknown bits, formats with neither or both position kinds, more than 8 coordinate
    // sets, and a normal on pretransformed vertices.
    if ((fvf & ~known) || (position != GFX_FVF_XYZ && position != GFX_FVF_XYZRHW) || texSets > 8 ||
        (position == GFX_FVF_XYZRHW && (fvf & GFX_FVF_NORMAL)))
        return false;
    GfxVertexLayout l;
    uint32_t at = 0;
    l.position = 0;
    l.pretransformed = position == GFX_FVF_XYZRHW;
    // Offsets grow in the header's element order; XYZ | DIFFUSE | TEX1 gives diffuse at 12,
    // texCoord0 at 16 and a stride of 24.
    at += l.pretransformed ? 16 : 12;
    if (fvf & GFX_FVF_NORMAL)
        l.normal = int32_t(at), at += 12;
    if (fvf & GFX_FVF_DIFFUSE)
        l.diffuse = int32_t(at), at += 4;
    if (fvf & GFX_FVF_SPECULAR)
        l.specular = int32_t(at), at += 4;
    if (texSets > 0)
        l.texCoord0 = int32_t(at);
    at += 8 * texSets;
    l.stride = at;
    out = l;
    return true;
}

GfxMatrix GfxMultiply(const GfxMatrix& a, const GfxMatrix& b)
{
    GfxMatrix r;
    // Row-vector order: v x (a x b) equals (v x a) x b, so a is applied first.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

} // namespace TS50
