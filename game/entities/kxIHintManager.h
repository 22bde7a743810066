#pragma once

// The level's hints as the entity manager drives them: the ring shown at a hinted item and the
// hint button's request. The hint manager belongs to the play layer; this base never has a
// hint to show.

namespace TS50
{

class kxIHintManager
{
public:
    virtual ~kxIHintManager() = default;

    bool IsHintActive() const { return mHintActive; }
    void SetHintActive(bool active) { mHintActive = active; }

    // The hint ring's effect has run out.
    virtual bool IsRingFinished() { return true; }
    // Takes the hint ring out of the scene.
    virtual void RemoveRing() {}
    // Starts the ring at a candidate of the current scene; false when there is none.
    virtual bool ShowHint() { return false; }

protected:
    bool mHintActive = false;
};

// The running level's hint manager; null outside a level.
extern kxIHintManager* gHintManager;

} // namespace TS50
