#pragma once

// A framework particle sprite over an effect sprite on layer 0. The effect runs from the
// moment it is made; Start runs it again from the beginning.

#include "core/platform/TVec.h"
#include "game/framework/TFxSprite.h"
#include "game/framework/kxIParticleSprite.h"

namespace TS50
{

class kxCParticleSpriteCV : public kxIParticleSprite
{
public:
    explicit kxCParticleSpriteCV(const TString& fxFile);
    ~kxCParticleSpriteCV() override;

    void SetScale(float scale) override;
    unsigned GetHeight() override;
    unsigned GetWidth() override;
    int GetLayer() override;
    void SetLayer(int layer) override;
    void SetPosition(const TVec2i& position) override;
    TVec2i GetPosition() override;
    void SetColour(std::shared_ptr<kxIColour> colour) override;
    void SetVisible(bool visible) override;
    bool IsVisible() override;
    bool IsInScene() override;
    void RemoveFromScene() override;
    void AddToScene() override;
    // Lets the shared effect task take its steps; it measures its own time.
    void Update(int ms) override;
    void Reset() override {}

    void SetEmitterPosition(const TVec2i& position) override;
    TVec2i GetEmitterPosition() override;
    void Start() override;
    bool IsFinished() override;
    bool IsValid() override { return true; }

    const TFxSpritePtr& GetEngineSprite() const { return mSprite; }

private:
    float mScale = 1.0f;
    TVec3 mPosition{0.0f, 0.0f, 1.0f};
    TFxSpritePtr mSprite;
};

} // namespace TS50
