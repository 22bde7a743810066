/*
 * Builds the four vertices of a 2D quad. Both builders pack colour and opacity into one 32-bit
 * colour, then FillQuad writes positions, depth and texture coordinates.
 */
#include "core/render/QuadBuilders.h"

#include <algorithm>

namespace TS50
{

namespace
{

uint8_t ColourByte(float component)
{
    // Truncates toward zero: 0.5 gives 127.
    return static_cast<uint8_t>(static_cast<int>(component * 255.0f));
}

uint8_t AlphaByte(float opacity)
{
    // Clamped before narrowing, so an opacity of 1.2 (306) gives 255 and a negative one gives 0.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(opacity * 255.0f), 0, 255));
}

void FillQuad(T2dVertex out[4], const TVec2 positions[4], const TVec2 uv[2], TColor32 colour)
{
    // The corners take (u0,v0), (u1,v0), (u1,v1) and (u0,v1), matching the top-left, top-right,
    // bottom-right, bottom-left order.
    const float us[4] = {uv[0].x, uv[1].x, uv[1].x, uv[0].x};
    const float vs[4] = {uv[0].y, uv[0].y, uv[1].y, uv[1].y};
    for (int i = 0; i < 4; ++i)
    {
        out[i].x = positions[i].x;
        out[i].y = positions[i].y;
        out[i].z = 0.1f;
        out[i].color = colour;
        out[i].u = us[i];
        out[i].v = vs[i];
    }
}

} // namespace

void BuildTransformedQuad(const TVec2& offset, T2dVertex out[4], TVec2 corners[4],
                          const TVec2 uv[2], const TMat3& transform, float opacity,
                          const TColor& colour)
{
    TVec2 positions[4];
    for (int i = 0; i < 4; ++i)
    {
        // The transformed corner is written back before the offset is added, so callers get the
        // moved corners without the offset.
        corners[i] = corners[i] * transform;
        positions[i] = corners[i] + offset;
    }
    TColor32 packed;
    packed.SetRGBA(ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b),
                   AlphaByte(opacity));
    FillQuad(out, positions, uv, packed);
}

void BuildQuad(T2dVertex out[4], const TVec2 corners[4], const TVec2 uv[2], float opacity,
               const TVec3& colour)
{
    TColor32 packed;
    packed.SetRGBA(ColourByte(colour.x), ColourByte(colour.y), ColourByte(colour.z),
                   AlphaByte(opacity));
    FillQuad(out, corners, uv, packed);
}

} // namespace TS50
