#pragma once

// Draws every particle as one textured, coloured, turned quad, all quads of a system in one
// indexed draw (one per run of equal frames of an animated texture). The vertex and index
// arrays are shared by every 2D particle renderer and only grow.

#include "core/sprites/particles/TParticleDrawTarget.h"
#include "core/sprites/particles/TParticleRenderer.h"
#include "core/sprites/particles/TParticleStack.h"

#include <cstdint>

namespace TS50
{

// Particle members the renderer's init string allocates first, at these floats.
constexpr int kParticlePosition = 0;
constexpr int kParticleUp = 2;
constexpr int kParticleScale = 4;
constexpr int kParticleColor = 5;
constexpr int kParticleFrame = 9;
constexpr int kParticleRendererFloats = 10;

// 16-bit indices reach 65,536 vertices: larger systems are drawn in draws of this many quads.
constexpr int kParticleQuadsPerDraw = 16384;

class T2dParticleRenderer : public TParticleRenderer
{
public:
    T2dParticleRenderer();
    ~T2dParticleRenderer() override;
    T2dParticleRenderer(const T2dParticleRenderer&) = delete;
    T2dParticleRenderer& operator=(const T2dParticleRenderer&) = delete;

    void Render(const TVec3& offset, float alphaFactor, const TParticleCollection& live,
                int capacity) override;
    void SetTexture(std::shared_ptr<TParticleTexture> texture) override;
    void SetOption(const TString& name, const float values[4]) override;
    const float* GetDefaults() const override { return mDefaults; }
    int GetDefaultCount() const override { return kParticleRendererFloats; }
    TString GetInitScript() const override;

    int GetBlendMode() const { return mBlendMode; }
    TVec2 GetQuadSize() const { return mQuadSize; }
    bool IsUnindexed() const { return mUnindexed; }

    // The shared arrays (for tests and the benchmark).
    static int GetVertexCapacity();
    static const TParticleVertex* GetVertices();
    static const uint16_t* GetIndices();

    // The quad of one particle: 4 corners, or 6 vertices (two triangles) when unindexed.
    void BuildQuad(TParticleVertex* out, const float* particle, const TVec3& offset,
                   float alphaFactor) const;

private:
    void EnsureCapacity(int capacity);
    void Draw(TParticleDrawTarget* target, int quads) const;
    void RenderAnimated(TParticleDrawTarget* target, const TVec3& shifted, float alphaFactor,
                        const TParticleCollection& live, int capacity);

    int mBlendMode = 0;
    TVec2 mQuadSize{1.0f, 1.0f};
    float mDefaults[kParticleRendererFloats];
    std::shared_ptr<TParticleTexture> mTexture;
    bool mUnindexed = false;
};

} // namespace TS50
