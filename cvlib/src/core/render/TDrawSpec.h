#pragma once

// How one quad of a texture is drawn: placement, tint, opacity, source rectangle and flags.
// Sprites keep one of these as their transform block and copy it whole.

#include "core/platform/TColor.h"
#include "core/platform/TMat3.h"
#include "core/platform/TRect.h"
#include "core/platform/TVec.h"

#include <cstdint>

namespace TS50
{

// Draw flags.
constexpr int32_t kDrawFlipX = 0x01;      // mirror left-right
constexpr int32_t kDrawFlipY = 0x02;      // mirror top-bottom
constexpr int32_t kDrawSourceRect = 0x04; // draw only sourceRect of the image
constexpr int32_t kDrawUseOrigin = 0x08;  // origin is the quad's top-left, not its centre
// Flips swap coordinates between corners (a mirror inside the quad) instead of mirroring
// about the position.
constexpr int32_t kDrawFlipByUV = 0x10;
constexpr int32_t kDrawRotate90 = 0x20; // the quad is turned by 90 degrees: width and height swap

struct TDrawSpec
{
    // Row vectors; row 2 is the translation (the position).
    TMat3 transform;
    TVec2 origin;
    // Tint: red, green and blue are used; the opacity is `alpha`.
    TColor color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    TRect sourceRect{0, 0, 0, 0};
    int32_t flags = 0;
    // Either field at kKeepEffect leaves the effect's own setting.
    static constexpr int32_t kKeepEffect = -1;
    // Blend mode for this one draw (a TBlendMode).
    int32_t blendMode = kKeepEffect;
    // Texture sampling for this one draw: kFilterSmooth (filtered) or kFilterSharp
    // (unfiltered). A sprite tree passes it down.
    int32_t textureFilter = kKeepEffect;
    static constexpr int32_t kFilterSmooth = 0;
    static constexpr int32_t kFilterSharp = 2;

    TDrawSpec() = default;
    // Identity scaled by scale (when not 1) and translated to position.
    TDrawSpec(TVec2 position, float alpha, float scale, int32_t flags);
};

} // namespace TS50
