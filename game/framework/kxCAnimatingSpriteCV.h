#pragma once

// A framework animated sprite: an engine animated sprite playing the timeline "main" of an
// animation file on the engine root screen's clock, so it pauses and runs with the screen.

#include "core/platform/TVec.h"
#include "core/sprites/TAnimatedSprite.h"
#include "game/framework/kxIAnimatingSprite.h"

namespace TS50
{

class kxCAnimatingSpriteCV : public kxIAnimatingSprite
{
public:
    kxCAnimatingSpriteCV(const TString& animationFile, int layer);
    ~kxCAnimatingSpriteCV() override;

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
    void Update(int) override {}
    void Reset() override {}

    int GetFrame() override;
    bool IsFinished() override;
    bool QueryMainTimeline() override;
    void Restart() override;
    void SetZoom(float zoom, int offsetX, int offsetY) override;

    const std::shared_ptr<TAnimatedSprite>& GetEngineSprite() const { return mSprite; }
    float GetScale() const { return mScale; }

private:
    void Rebuild();

    float mScale = 1.0f;
    TVec3 mPosition{0.0f, 0.0f, 1.0f};
    TVec3 mZoomOrigin{0.0f, 0.0f, 1.0f};
    bool mZoomRemembered = false;
    float mZoomBaseScale = 1.0f;
    std::shared_ptr<TAnimatedSprite> mSprite;
};

} // namespace TS50
