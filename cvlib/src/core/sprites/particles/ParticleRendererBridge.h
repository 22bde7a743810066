#pragma once

// Particles on the renderer: draws through its default 2D effect, and its textures as
// particle textures.

#include "core/sprites/particles/TParticleDrawTarget.h"

namespace TS50
{

// The renderer's default 2D effect and its vertex drawing; null while there is no renderer.
TParticleDrawTarget* RendererParticleDrawTarget();

// A plain texture of the renderer.
class TRendererParticleTexture : public TParticleTexture
{
public:
    explicit TRendererParticleTexture(std::shared_ptr<TTexture> texture);
    int GetWidth() const override;
    int GetHeight() const override;
    std::shared_ptr<TTexture> GetTexture() const override { return mTexture; }

private:
    std::shared_ptr<TTexture> mTexture;
};

// The asset as a particle texture when it is one of the renderer's textures, else null.
std::shared_ptr<TParticleTexture>
ParticleTextureOfRendererAsset(const std::shared_ptr<TAsset>& asset);

} // namespace TS50
