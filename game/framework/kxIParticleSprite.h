#pragma once

// A framework particle sprite: one effect of a particle script.

#include "game/framework/kxISpriteBase.h"

namespace TS50
{

class kxIParticleSprite : public kxISpriteBase
{
public:
    virtual void SetEmitterPosition(const TVec2i& position) = 0;
    virtual TVec2i GetEmitterPosition() = 0;
    // Starts the effect again from the beginning.
    virtual void Start() = 0;
    virtual bool IsFinished() = 0;
    virtual bool IsValid() = 0;
    virtual void ReservedA(int, int, int) {}
};

} // namespace TS50
