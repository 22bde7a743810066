#include "core/sprites/particles/TParticleDrawTarget.h"

namespace TS50
{

namespace
{
TParticleDrawTarget* gDrawTarget = nullptr;
TParticleTextureOfAsset gTextureOfAsset = nullptr;
} // namespace

TParticleDrawTarget* GetParticleDrawTarget()
{
    return gDrawTarget;
}

void SetParticleDrawTarget(TParticleDrawTarget* target)
{
    gDrawTarget = target;
}

TParticleTextureOfAsset GetParticleTextureOfAsset()
{
    return gTextureOfAsset;
}

void SetParticleTextureOfAsset(TParticleTextureOfAsset function)
{
    gTextureOfAsset = function;
}

} // namespace TS50
