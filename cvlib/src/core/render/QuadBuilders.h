#pragma once

// The four vertices of a textured 2D quad, as sprites and textures draw them: corners in the
// order top-left, top-right, bottom-right, bottom-left, drawn as a triangle fan.

#include "core/platform/TColor.h"
#include "core/platform/TMat3.h"
#include "core/platform/TVec.h"
#include "core/render/TVertexSet.h"

namespace TS50
{

// Moves each corner by the transform (the moved corner is written back), places the vertex at
// corner + offset with depth 0.1, colours it from the colour's red, green and blue with the
// opacity as alpha (clamped to 0..255), and spans uv[0]..uv[1].
void BuildTransformedQuad(const TVec2& offset, T2dVertex out[4], TVec2 corners[4],
                          const TVec2 uv[2], const TMat3& transform, float opacity,
                          const TColor& colour);
// The same without transform and offset; the colour's components are the vector's.
void BuildQuad(T2dVertex out[4], const TVec2 corners[4], const TVec2 uv[2], float opacity,
               const TVec3& colour);

} // namespace TS50
