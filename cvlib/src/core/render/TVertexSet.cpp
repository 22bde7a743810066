/*
 * Maps each vertex kind to its stride, flexible vertex format and texture coordinate offset. The
 * three switches follow the struct layouts of the header, and an unknown kind falls to the lit
 * layout in all three.
 */
#include "core/render/TVertexSet.h"

#include "os/gfx/GfxDrawTypes.h"

namespace TS50
{

int GetVertexStride(int32_t kind)
{
    switch (kind)
    {
    case kColoredVertexKind:
    case k2dVertexKind:
        return 24;
    case kScreenVertexKind:
        return 28;
    default:
        return 32;
    }
}

uint32_t GetVertexFormat(int32_t kind)
{
    switch (kind)
    {
    case kColoredVertexKind:
    case k2dVertexKind:
        return GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
    case kScreenVertexKind:
        return GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
    default:
        return GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1;
    }
}

// The coordinate pair ends each layout, so the offset is the stride less 8, e.g. 28 − 8 = 20 for
// screen vertices.
int GetVertexUVOffset(int32_t kind)
{
    switch (kind)
    {
    case kColoredVertexKind:
    case k2dVertexKind:
        return 16;
    case kScreenVertexKind:
        return 20;
    default:
        return 24;
    }
}

} // namespace TS50
