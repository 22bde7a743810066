#pragma once

// The level cursor as the entity manager drives it: the picture follows what lies under the
// pointer, and clicks that hit nothing count as misclicks. The cursor manager belongs to the
// play layer; the game object makes the one the levels share.

#include "game/framework/TVec2i.h"

namespace TS50
{

class kxIEntity;

class kxICursorManager
{
public:
    // The cursor kind of the misclick penalty; a release while it shows is a misclick.
    static constexpr int kMisclickKind = 0;

    virtual ~kxICursorManager() = default;
    virtual void CountMisclick() = 0;
    virtual void ShowCursor(bool show, const TVec2i& pos) = 0;
    virtual bool IsCursorShown() = 0;
    // The cursor for the top-most entity under the pointer.
    virtual void SetEntityCursor(kxIEntity* entity, const TVec2i& pos) = 0;
    // The pointer is over no entity.
    virtual void SetDefaultCursor(const TVec2i& pos) = 0;
    // The roll-over label of an inventory item under the pointer.
    virtual void ShowRollOver(kxIEntity* item, const TVec2i& pos) = 0;
    // The kind the cursor shows now.
    virtual int GetCurrentKind() const = 0;
    // The frame the current cursor animation is at.
    virtual int GetCursorFrame() = 0;
    // The cursor's own step (its animation and the misclick penalty), once per frame.
    virtual void UpdateCursor(int /*ms*/) {}
};

} // namespace TS50
