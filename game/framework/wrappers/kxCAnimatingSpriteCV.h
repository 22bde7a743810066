#pragma once

// A framework animated sprite: an engine animated sprite playing the timeline "main" of an
// animation file on the engine root screen's clock, so it pauses and runs with the screen.

#include "core/sprites/TAnimatedSprite.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/wrappers/kxCWrappedSprite.h"

namespace TS50
{

class kxCAnimatingSpriteCV : public kxCWrappedSprite<kxIAnimatingSprite, TAnimatedSprite>
{
public:
    kxCAnimatingSpriteCV(const TString& animationFile, int layer);

    void AddToScene() override;

    int GetFrame() override;
    bool IsFinished() override;
    bool QueryMainTimeline() override;
    void Restart() override;
    void SetZoom(float zoom, int offsetX, int offsetY) override;

private:
    TVec3 mZoomOrigin{0.0f, 0.0f, 1.0f};
    bool mZoomRemembered = false;
    float mZoomBaseScale = 1.0f;
};

} // namespace TS50
