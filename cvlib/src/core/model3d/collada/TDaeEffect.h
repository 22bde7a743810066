#pragma once

// The look a COLLADA effect of the common profile describes: shade mode, material, texture with
// its filter and addressing, culling off. Materials share their effect's object, so every mesh
// whose material resolves to one effect draws with the same settings.

#include "core/render/TRenderState.h"

#include <memory>

namespace TS50
{

class TTexture;

// Filter, addressing and texture of a "sampler2D"; -1 is "not set", as for a sampler that a
// texture names but no "newparam" declared.
struct TDaeSampler
{
    std::shared_ptr<TTexture> texture;
    int filter = -1;
    int wrapS = -1;
    int wrapT = -1;
};

struct TDaeEffect
{
    static constexpr int kShadeFlat = 1;
    static constexpr int kShadeGouraud = 2;
    static constexpr int kCullNone = 1;

    int shadeMode = kShadeGouraud;
    int cullMode = kCullNone;
    TMaterial material;
    // Set from the diffuse texture's sampler; filter and addressing stay at the effect
    // defaults (linear, clamp) without one.
    std::shared_ptr<TTexture> texture;
    int filter = 1;
    int addressU = 0;
    int addressV = 0;
};

} // namespace TS50
