#pragma once

// What particle drawing needs of the renderer and its textures: a narrow seam, so that
// tests and benchmarks can take the draws, and animated textures (which the renderer does not
// offer yet) can come in through it. By default particles draw through the renderer's
// default 2D effect and take plain textures (ParticleRendererBridge).

#include "core/platform/TRect.h"
#include "core/platform/TString.h"
#include "core/render/TVertexSet.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TAsset;
class TTexture;

// Particles are drawn as the renderer's 2D vertices.
using TParticleVertex = T2dVertex;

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
    // The renderer's texture to draw with, when there is one.
    virtual std::shared_ptr<TTexture> GetTexture() const { return nullptr; }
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

// The installed target, else the renderer's when it exists, else null (nothing is drawn).
TParticleDrawTarget* GetParticleDrawTarget();
// Null goes back to the renderer.
void SetParticleDrawTarget(TParticleDrawTarget* target);

// The texture of a loaded asset, or null when the asset is not a texture. By default the
// renderer's textures.
using TParticleTextureOfAsset =
    std::shared_ptr<TParticleTexture> (*)(const std::shared_ptr<TAsset>&);
TParticleTextureOfAsset GetParticleTextureOfAsset();
void SetParticleTextureOfAsset(TParticleTextureOfAsset function);

} // namespace TS50
