#pragma once

// What particle drawing needs of the renderer and its textures, kept to a narrow seam until
// the renderer's front end (default 2D effect, vertex drawing, textures) is in the engine:
// the renderer installs a draw target and a texture lookup, and the particle renderer builds
// its quads the same way either side of the seam.

#include "core/platform/TRect.h"
#include "core/platform/TString.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TAsset;

// The renderer's 2D vertex: 24 bytes, pre-transformed to target pixels.
struct TParticleVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Alpha in the top byte, then red, green, blue.
    uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(TParticleVertex) == 24, "the 2D vertex is 24 bytes");

// A texture the particles are drawn with; an animated one has frames of their own sizes.
class TParticleTexture
{
public:
    virtual ~TParticleTexture() = default;
    // Of the current frame for an animated texture.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool IsAnimated() const { return false; }
    virtual void SetCurrentFrame(int) {}
    virtual void GetFrameRegistration(int, int* x, int* y) const { *x = *y = 0; }
    virtual TRect GetFrameRect(int) const { return TRect(0, 0, 0, 0); }
};

// The renderer's default 2D effect and its vertex drawing (triangle lists).
class TParticleDrawTarget
{
public:
    virtual ~TParticleDrawTarget() = default;
    // The texture (may be null) and blend mode of the following draws.
    virtual void SetEffect(const std::shared_ptr<TParticleTexture>& texture, int blendMode) = 0;
    virtual void DrawIndexedTriangles(const TParticleVertex* vertices, int vertexCount,
                                      const uint16_t* indices, int indexCount) = 0;
    virtual void DrawTriangles(const TParticleVertex* vertices, int vertexCount) = 0;
};

// Null until the renderer installs one; particles then draw nothing.
TParticleDrawTarget* GetParticleDrawTarget();
void SetParticleDrawTarget(TParticleDrawTarget* target);

// The texture of a loaded asset, or null when the asset is not a texture.
using TParticleTextureOfAsset =
    std::shared_ptr<TParticleTexture> (*)(const std::shared_ptr<TAsset>&);
TParticleTextureOfAsset GetParticleTextureOfAsset();
void SetParticleTextureOfAsset(TParticleTextureOfAsset function);

} // namespace TS50
