/*
 * Keeps one device's lost/not-reset state and the faults tests inject, all behind one mutex so
 * tests and back ends may call from different threads. The back-end hooks consume injected faults:
 * reset and create failures fire once, resource failures and viewport refusals count down, and a
 * pending loss fires on the next present. A lost device moves from Lost to NotReset through
 * OnTestCooperativeLevel, and back to Ok only through OnResetDone.
 */
#include "os/gfx/GfxFaults.h"

namespace TS50
{

void GfxFaults::LoseOnNextPresent(uint32_t lostPasses, uint32_t notResetPasses,
                                  GfxResult presentAnswer)
{
    std::lock_guard lock(mutex);
    loseOnPresent = true;
    pendingLostPasses = lostPasses;
    pendingNotResetPasses = notResetPasses;
    pendingPresentAnswer = presentAnswer;
}

void GfxFaults::LoseNow(uint32_t lostPasses, uint32_t notResetPasses)
{
    std::lock_guard lock(mutex);
    EnterLost(lostPasses, notResetPasses, false);
}

void GfxFaults::LoseContext(uint32_t lostPasses)
{
    std::lock_guard lock(mutex);
    EnterLost(lostPasses, 0, true);
}

void GfxFaults::FailNextReset(GfxResult code)
{
    std::lock_guard lock(mutex);
    resetFailure = code;
}

void GfxFaults::FailNextCreate(GfxResult code)
{
    std::lock_guard lock(mutex);
    createFailure = code;
}

// Called with the mutex held. With lostPasses 0 the device skips Lost and goes straight to
// NotReset; a context loss stays marked, since OnResetDone leaves contextGone set.
void GfxFaults::EnterLost(uint32_t lostPasses, uint32_t notResetPasses, bool gone)
{
    state = lostPasses > 0 ? State::Lost : State::NotReset;
    lostLeft = lostPasses;
    notResetLeft = notResetPasses;
    contextGone = contextGone || gone;
}

GfxResult GfxFaults::OnPresent()
{
    std::lock_guard lock(mutex);
    // A device that is already lost answers lost on every present, without consuming a pending
    // loss.
    if (state != State::Ok)
        return GFX_ERR_DEVICELOST;
    if (loseOnPresent)
    {
        loseOnPresent = false;
        EnterLost(pendingLostPasses, pendingNotResetPasses, false);
        return pendingPresentAnswer;
    }
    return GFX_OK;
}

GfxResult GfxFaults::OnTestCooperativeLevel()
{
    std::lock_guard lock(mutex);
    switch (state)
    {
    case State::Ok:
        return GFX_OK;
    case State::Lost:
        // For LoseNow(2): two calls answer lost, the third moves to NotReset, and every later call
        // answers not-reset until a reset is done.
        if (lostLeft > 0)
        {
            --lostLeft;
            return GFX_ERR_DEVICELOST;
        }
        state = State::NotReset;
        return GFX_ERR_DEVICENOTRESET;
    case State::NotReset:
        return GFX_ERR_DEVICENOTRESET;
    }
    return GFX_E_FAIL;
}

GfxResult GfxFaults::OnReset()
{
    std::lock_guard lock(mutex);
    // An injected failure wins over every other answer and is used only once.
    if (resetFailure != GFX_OK)
    {
        GfxResult code = resetFailure;
        resetFailure = GFX_OK;
        return code;
    }
    // Once a context is gone, every reset without an injected failure fails here, so the layer
    // above must create a new device.
    if (contextGone)
        return GFX_E_FAIL;
    // A device still answering lost cannot be reset yet.
    if (state == State::Lost && lostLeft > 0)
        return GFX_ERR_DEVICELOST;
    // For LoseNow(0, 1): the first reset answers lost and uses up the pass, and the second answers
    // GFX_OK.
    if (state != State::Ok && notResetLeft > 0)
    {
        --notResetLeft;
        return GFX_ERR_DEVICELOST;
    }
    return GFX_OK;
}

void GfxFaults::OnResetDone()
{
    std::lock_guard lock(mutex);
    state = State::Ok;
    lostLeft = 0;
    notResetLeft = 0;
}

GfxResult GfxFaults::OnCreate()
{
    std::lock_guard lock(mutex);
    // The failure is read and cleared together, so it hits exactly one creation.
    GfxResult code = createFailure;
    createFailure = GFX_OK;
    return code;
}

void GfxFaults::FailNextResources(GfxResult code, uint32_t count)
{
    std::lock_guard lock(mutex);
    resourceFailure = code;
    resourceFailuresLeft = count;
}

void GfxFaults::RefuseNextViewports(uint32_t count)
{
    std::lock_guard lock(mutex);
    viewportRefusalsLeft = count;
}

GfxResult GfxFaults::OnCreateResource()
{
    std::lock_guard lock(mutex);
    // A count of 0 means no injected failures remain.
    if (resourceFailuresLeft == 0)
        return GFX_OK;
    --resourceFailuresLeft;
    return resourceFailure;
}

bool GfxFaults::OnSetViewport()
{
    std::lock_guard lock(mutex);
    if (viewportRefusalsLeft == 0)
        return true;
    --viewportRefusalsLeft;
    return false;
}

bool GfxFaults::IsLost() const
{
    std::lock_guard lock(mutex);
    return state != State::Ok;
}

} // namespace TS50
