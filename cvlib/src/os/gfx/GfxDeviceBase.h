// What every back end's device keeps the same way: the present parameters it runs with, its
// caps, the viewport and its injected faults, and the calls that only read them back.
#pragma once

#include "os/gfx/GfxDevice.h"

namespace TS50
{

class GfxDeviceBase : public GfxDevice
{
public:
    // The back buffer's description follows from the present parameters.
    GfxResult GetBackBufferDesc(GfxSurfaceDesc& desc) override;
    GfxResult GetDeviceCaps(GfxCaps& caps) override;
    GfxResult GetPresentParameters(GfxPresentParameters& params) override;
    GfxResult GetViewport(GfxViewport& viewport) override;
    GfxFaults& Faults() override;

protected:
    GfxDeviceBase() = default;
    explicit GfxDeviceBase(const GfxCaps& caps) : caps(caps) {}

    GfxPresentParameters params;
    GfxCaps caps;
    GfxViewport viewport;
    GfxFaults faults;
};

} // namespace TS50
