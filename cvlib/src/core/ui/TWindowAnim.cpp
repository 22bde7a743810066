/*
 * Clears the window's timer pointer on destruction and forwards each tick to OnTimer.
 */
#include "core/ui/TWindowAnim.h"

#include "core/ui/TWindow.h"

namespace TS50
{

TWindowAnim::~TWindowAnim()
{
    if (mWindow && mWindow->mTimer == this)
        mWindow->mTimer = nullptr;
}

bool TWindowAnim::Animate()
{
    return mWindow && mWindow->OnTimer();
}

} // namespace TS50
