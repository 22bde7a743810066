#pragma once

// What every framework sprite offers: an image, a particle effect, a text or an animation,
// each wrapping one engine sprite. Game code places them by their centre in whole pixels and
// puts them into the one game scene. A wrapper whose engine sprite could not be made answers
// every call harmlessly (zero sizes, not in the scene, nothing drawn).

#include "game/framework/TVec2i.h"

#include <memory>

namespace TS50
{

class kxIColour;

class kxISpriteBase
{
public:
    virtual void SetScale(float scale) = 0;
    virtual unsigned GetHeight() = 0;
    virtual unsigned GetWidth() = 0;
    virtual int GetLayer() = 0;
    virtual void SetLayer(int layer) = 0;
    virtual void SetPosition(const TVec2i& position) = 0;
    virtual TVec2i GetPosition() = 0;
    virtual void SetColour(std::shared_ptr<kxIColour> colour) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsInScene() = 0;
    virtual void RemoveFromScene() = 0;
    // Into the game scene (GetGameScene); nothing when there is none yet.
    virtual void AddToScene() = 0;
    virtual void Update(int ms) = 0;
    virtual void Reset() = 0;
    // Hooks for the layout attributes "topScreen" and "stereoDepthPercent"; this platform
    // has one screen and no depth, so nothing is kept.
    virtual void SetTopScreen() {}
    virtual bool IsTopScreen() { return false; }
    virtual void SetStereoDepth(float) {}
    virtual float GetStereoDepth() { return 0.0f; }
    virtual ~kxISpriteBase() = default;
};

} // namespace TS50
