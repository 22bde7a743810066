#pragma once

// How a particle system draws: the renderer decides the members every particle starts with
// (through a Lua init string), their default values, and how live particles reach the screen.

#include "core/platform/TString.h"
#include "core/platform/TVec.h"

#include <memory>

namespace TS50
{

class TParticleCollection;
class TParticleTexture;

class TParticleRenderer
{
public:
    virtual ~TParticleRenderer() = default;
    // Draws the live particles of a collection of the given capacity.
    virtual void Render(const TVec3& offset, float alphaFactor, const TParticleCollection& live,
                        int capacity) = 0;
    virtual void SetTexture(std::shared_ptr<TParticleTexture> texture) = 0;
    virtual void SetOption(const TString& name, const float values[4]) = 0;
    virtual const float* GetDefaults() const = 0;
    virtual int GetDefaultCount() const = 0;
    virtual TString GetInitScript() const = 0;
};

} // namespace TS50
