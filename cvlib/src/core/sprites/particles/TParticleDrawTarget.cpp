/*
 * Holds the installed draw target and texture lookup as process-wide pointers, each falling back
 * to the renderer bridge's default while unset or set back to null.
 */
#include "core/sprites/particles/TParticleDrawTarget.h"

#include "core/sprites/particles/ParticleRendererBridge.h"

namespace TS50
{

namespace
{
TParticleDrawTarget* gDrawTarget = nullptr;
TParticleTextureOfAsset gTextureOfAsset = nullptr;
} // namespace

TParticleDrawTarget* GetParticleDrawTarget()
{
    // Looked up on every call, so a newly installed target takes effect at once.
    return gDrawTarget ? gDrawTarget : RendererParticleDrawTarget();
}

void SetParticleDrawTarget(TParticleDrawTarget* target)
{
    gDrawTarget = target;
}

TParticleTextureOfAsset GetParticleTextureOfAsset()
{
    return gTextureOfAsset ? gTextureOfAsset : ParticleTextureOfRendererAsset;
}

void SetParticleTextureOfAsset(TParticleTextureOfAsset function)
{
    gTextureOfAsset = function;
}

} // namespace TS50
