#include "os/gfx/GfxDeviceBase.h"

namespace TS50
{

GfxResult GfxDeviceBase::GetBackBufferDesc(GfxSurfaceDesc& desc)
{
    desc = {};
    desc.format = params.backBufferFormat;
    desc.type = GfxResourceType::Surface;
    desc.usage = GFX_USAGE_RENDERTARGET;
    desc.multiSampleType = params.multiSampleType;
    desc.multiSampleQuality = params.multiSampleQuality;
    desc.width = params.backBufferWidth;
    desc.height = params.backBufferHeight;
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetDeviceCaps(GfxCaps& out)
{
    out = caps;
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetPresentParameters(GfxPresentParameters& out)
{
    out = params;
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetViewport(GfxViewport& out)
{
    out = viewport;
    return GFX_OK;
}

GfxFaults& GfxDeviceBase::Faults()
{
    return faults;
}

} // namespace TS50
