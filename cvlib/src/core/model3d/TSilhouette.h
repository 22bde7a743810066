#pragma once

// The screen-space outline of a lit triangle mesh about to be drawn. For every triangle the
// view's silhouette passes through, it emits one band (two triangles of a list) of the given
// pixel width along the silhouette segment inside that triangle. The silhouette follows the
// interpolated vertex normals, so it runs smoothly across triangles instead of along edges.
//
// Built on the stack for one draw. The outline and facing buffers are process-wide, only grow
// (by half again over what is needed, so a steady scene allocates nothing per frame) and are
// freed at engine shutdown; main thread only.

#include "core/platform/TColor.h"
#include "core/platform/TMat4.h"
#include "core/platform/TVec.h"
#include "core/render/TVertexSet.h"

#include <cstdint>

namespace TS50
{

class TSilhouette
{
public:
    // Takes the renderer's current world x view x projection.
    TSilhouette(float width, const TColor& colour);
    // For callers (and tests) that know the matrices and viewport themselves.
    TSilhouette(float width, const TColor& colour, const TMat4& world, const TMat4& view,
                const TMat4& projection, float viewportWidth, float viewportHeight);
    virtual ~TSilhouette() = default;

    // The outline of a triangle list, six 2D vertices per band in viewport pixels (y down, z
    // the normalised depth), written to the process-wide buffer and valid until the next
    // Build. Without indices the vertices are taken three by three; an index at or beyond the
    // vertex count ends the walk.
    T2dVertex* Build(const TLitVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                     uint32_t indexCount, int* outCount);

    // Releases both process-wide buffers (engine shutdown).
    static void FreeBuffers();
    // The outline buffer's record count (0 before first use).
    static uint32_t OutlineCapacity();

private:
    void AppendBand(uint32_t at, const TVec3& p, const TVec3& q);

    float mLineWidth;
    TMat4 mWorldViewProjection;
    // Object-space eye: the origin of the view space carried back through world x view.
    TVec3 mEye;
    float mViewportWidth;
    float mViewportHeight;
    TColor32 mColor;
};

} // namespace TS50
