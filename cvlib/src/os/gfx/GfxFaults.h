// Injected faults and the lost/not-reset life of a device.
//
// Every back end (OpenGL and fake alike) asks this object at the same points: before a
// present, on test-cooperative-level, before and after a reset, before a creation. Tests
// inject faults through the public half, so every lost, not-reset and failure path of the
// device layer above can be driven on any device.
#pragma once

#include "os/gfx/GfxTypes.h"

#include <cstdint>
#include <mutex>

namespace TS50
{

class GfxFaults
{
public:
    // --- injection (tests) ---

    // The next present answers presentAnswer (lost or driver-internal-error) and the device
    // is lost from then on: test-cooperative-level answers lost for lostPasses calls, then
    // not-reset. During the first notResetPasses not-reset answers a reset still fails with
    // lost (the device was not ready yet); after that a reset brings the device back.
    void LoseOnNextPresent(uint32_t lostPasses = 1, uint32_t notResetPasses = 0,
                           GfxResult presentAnswer = GFX_ERR_DEVICELOST);
    // The device is lost at once, as above.
    void LoseNow(uint32_t lostPasses = 1, uint32_t notResetPasses = 0);
    // The device's context itself is gone (what a real GL reset does): lost for lostPasses
    // calls, then not-reset, and every reset fails with GFX_E_FAIL so the device layer
    // creates a new device.
    void LoseContext(uint32_t lostPasses = 1);
    // The next reset fails with code (the device stays as it was).
    void FailNextReset(GfxResult code);
    // The next device creation fails with code; GFX_ERR_DEVICELOST is a creation that
    // answers "lost".
    void FailNextCreate(GfxResult code);

    // The next count texture, surface or cube creations fail with code (out of video
    // memory, typically).
    void FailNextResources(GfxResult code, uint32_t count = 1);
    // The next count SetViewport calls are refused.
    void RefuseNextViewports(uint32_t count = 1);

    // --- back-end side ---

    // Answer of a present: GFX_OK to go on presenting, else the failure to return.
    GfxResult OnPresent();
    GfxResult OnTestCooperativeLevel();
    // Before a reset: GFX_OK to go on resetting, else the failure to return.
    GfxResult OnReset();
    // A reset went through: the device is healthy again.
    void OnResetDone();
    // Before a creation: GFX_OK to go on, else the failure to return.
    GfxResult OnCreate();
    bool IsLost() const;
    // Before a resource creation: GFX_OK to go on, else the failure to return.
    GfxResult OnCreateResource();
    // False when a SetViewport is to be refused.
    bool OnSetViewport();

private:
    enum class State
    {
        Ok,
        Lost,
        NotReset,
    };
    void EnterLost(uint32_t lostPasses, uint32_t notResetPasses, bool contextGone);

    mutable std::mutex mutex;
    State state = State::Ok;
    uint32_t lostLeft = 0;
    uint32_t notResetLeft = 0;
    bool contextGone = false;
    bool loseOnPresent = false;
    uint32_t pendingLostPasses = 0;
    uint32_t pendingNotResetPasses = 0;
    GfxResult pendingPresentAnswer = GFX_ERR_DEVICELOST;
    GfxResult resetFailure = GFX_OK;
    GfxResult createFailure = GFX_OK;
    GfxResult resourceFailure = GFX_OK;
    uint32_t resourceFailuresLeft = 0;
    uint32_t viewportRefusalsLeft = 0;
};

} // namespace TS50
