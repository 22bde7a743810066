// Whether a draw lays its texture one texel per pixel with every pixel centre on a texel
// centre. There a bilinear filter weighs only the texel under the centre, so point sampling
// gives the same picture for less work.
#pragma once

#include "os/gfx/GfxDrawTypes.h"

#include <cstdint>

namespace TS50
{

struct GlTexelDraw
{
    GfxPrimitiveType type = GfxPrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    const uint8_t* vertices = nullptr;
    GfxVertexLayout layout; // stride set
    const void* indices = nullptr;
    bool indices32 = false;
    // Layer clip space (row vectors) from the vertex positions; unused for pre-transformed ones.
    GfxMatrix toClip;
    float viewportWidth = 0;
    float viewportHeight = 0;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
};

// True when every triangle maps pixels onto texels by a move of whole texels (mirrors
// allowed), so that each pixel centre lands on a texel centre. Lines, points, projections
// with depth and any scale, turn or part-pixel offset give false.
bool GlTexelForPixel(const GlTexelDraw& draw);

} // namespace TS50
