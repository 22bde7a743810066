#pragma once

// A window's timer: a task of its modal window's task list, on that window's clock, that calls
// the window's OnTimer on each tick. The window and its timer point at each other; whichever
// goes first clears the other's pointer, and a timer without a window ends at its next tick.

#include "core/script/TAnimTask.h"

namespace TS50
{

class TWindow;

class TWindowAnim : public TAnimTask
{
public:
    // The clock is given at birth: the first tick is then due exactly one interval after the
    // timer is set on that clock, not a millisecond early when another time base ticked over
    // between creating the timer and moving it to its clock.
    TWindowAnim(TWindow* window, std::shared_ptr<TClock> clock)
        : TAnimTask(std::move(clock)), mWindow(window)
    {
    }
    ~TWindowAnim() override;

    bool Animate() override;
    TWindow* GetWindow() const { return mWindow; }

private:
    friend class TWindow;
    TWindow* mWindow;
};

} // namespace TS50
