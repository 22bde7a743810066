#pragma once

// A framework animated sprite: plays the timeline "main" of an animation file.

#include "game/framework/kxISpriteBase.h"

namespace TS50
{

class kxIAnimatingSprite : public kxISpriteBase
{
public:
    virtual int GetFrame() = 0;
    // Despite its name this answers true while the animation, or that of an animated child,
    // is still running, and false once all of them have passed their last keyframe. The
    // game's later layers ask the same question as IsPlaying.
    virtual bool IsFinished() = 0;
    // True when "main" ends in a jump, i.e. loops.
    virtual bool QueryMainTimeline() = 0;
    virtual void Restart() = 0;
    // Zooms about the origin from the place and scale the sprite had at the first zoom, so a
    // zoom back to 1 returns it exactly there.
    virtual void SetZoom(float zoom, int offsetX, int offsetY) = 0;

    bool IsPlaying() { return IsFinished(); }
};

} // namespace TS50
