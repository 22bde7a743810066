#pragma once

// A framework particle sprite over an effect sprite on layer 0. The effect runs from the
// moment it is made; Start runs it again from the beginning.

#include "game/framework/TFxSprite.h"
#include "game/framework/kxIParticleSprite.h"
#include "game/framework/wrappers/kxCWrappedSprite.h"

namespace TS50
{

class kxCParticleSpriteCV : public kxCWrappedSprite<kxIParticleSprite, TFxSprite>
{
public:
    explicit kxCParticleSpriteCV(const TString& fxFile);

    void AddToScene() override;
    // Lets the shared effect task take its steps; it measures its own time.
    void Update(int ms) override;

    void SetEmitterPosition(const TVec2i& position) override;
    TVec2i GetEmitterPosition() override;
    void Start() override;
    bool IsFinished() override;
    bool IsValid() override { return true; }
};

} // namespace TS50
