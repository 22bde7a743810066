#include "os/gfx/fake/GfxFakeDevice.h"

#include "os/gfx/GfxRules.h"
#include "os/gfx/fake/GfxFakeSystem.h"

#include <algorithm>

namespace TS50
{

GfxFakeDevice::GfxFakeDevice(std::shared_ptr<GfxFakeWorld> w, uint32_t adapter_,
                             GfxDeviceType type_, uint32_t behaviorFlags_, const GfxCaps& caps_,
                             const GfxPresentParameters& params_)
    : GfxDeviceBase(caps_), world(std::move(w)), adapter(adapter_), type(type_),
      behaviorFlags(behaviorFlags_)
{
    ApplyParameters(params_);
    std::lock_guard lock(world->mutex);
    world->liveDevices.push_back(this);
}

GfxFakeDevice::~GfxFakeDevice()
{
    {
        std::lock_guard lock(world->mutex);
        auto& live = world->liveDevices;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    world->Record("Release");
}

void GfxFakeDevice::ApplyParameters(const GfxPresentParameters& p)
{
    params = p;
    viewport = {0, 0, p.backBufferWidth, p.backBufferHeight, 0.0f, 1.0f};
    // The back buffer's contents are undefined after a reset; the fake starts it black.
    backBuffer.assign(size_t(p.backBufferWidth) * p.backBufferHeight, 0);
}

GfxResult GfxFakeDevice::TestCooperativeLevel()
{
    world->Record("TestCooperativeLevel");
    return faults.OnTestCooperativeLevel();
}

GfxResult GfxFakeDevice::Reset(GfxPresentParameters& p)
{
    world->Record("Reset");
    GfxResult r = faults.OnReset();
    if (GfxFailed(r))
        return r;
    GfxFakeSystem system(world);
    GfxPresentParameters completed = p;
    r = GfxCompletePresentParameters(system, adapter, type, world->description.clientWidth,
                                     world->description.clientHeight, completed);
    if (GfxFailed(r))
        return r;
    p = completed;
    ApplyParameters(completed);
    faults.OnResetDone();
    return GFX_OK;
}

GfxResult GfxFakeDevice::Present()
{
    world->Record("Present");
    GfxResult r = faults.OnPresent();
    if (GfxFailed(r))
        return r;
    ++presents;
    return GFX_OK;
}

GfxResult GfxFakeDevice::Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags,
                               uint32_t color, float z, uint32_t stencil)
{
    (void)z;
    (void)stencil;
    world->Record("Clear");
    GfxResult r = GfxCheckClearFlags(params, flags);
    if (GfxFailed(r))
        return r;
    // A lost device accepts drawing calls and does nothing.
    if (faults.IsLost() || !(flags & GFX_CLEAR_TARGET))
        return GFX_OK;
    for (const GfxRect& rect : GfxClearRects(rectCount, rects, viewport))
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            std::fill_n(backBuffer.begin() + size_t(y) * params.backBufferWidth + rect.left,
                        rect.right - rect.left, color);
    return GFX_OK;
}

GfxResult GfxFakeDevice::SetViewport(const GfxViewport& v)
{
    world->Record("SetViewport");
    if (!GfxViewportFits(v, params.backBufferWidth, params.backBufferHeight))
        return GFX_ERR_INVALIDCALL;
    viewport = v;
    return GFX_OK;
}

GfxResult GfxFakeDevice::SetCursorProperties(uint32_t hotX, uint32_t hotY,
                                             const GfxImageView& image)
{
    world->Record("SetCursorProperties");
    if (!image.pixels || image.width == 0 || image.height == 0 || image.pitch < image.width * 4 ||
        hotX >= image.width || hotY >= image.height)
        return GFX_ERR_INVALIDCALL;
    cursorHotX = hotX;
    cursorHotY = hotY;
    cursorWidth = image.width;
    return GFX_OK;
}

void GfxFakeDevice::SetCursorPosition(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    world->Record("SetCursorPosition");
    cursorX = x;
    cursorY = y;
}

bool GfxFakeDevice::ShowCursor(bool show)
{
    world->Record(show ? "ShowCursor 1" : "ShowCursor 0");
    bool was = cursorVisible;
    cursorVisible = show;
    return was;
}

GfxResult GfxFakeDevice::SetDialogBoxMode(bool on)
{
    world->Record(on ? "SetDialogBoxMode 1" : "SetDialogBoxMode 0");
    dialogBoxMode = on;
    return GFX_OK;
}

uint32_t GfxFakeDevice::BackBufferPixel(uint32_t x, uint32_t y) const
{
    if (x >= params.backBufferWidth || y >= params.backBufferHeight)
        return 0;
    return backBuffer[size_t(y) * params.backBufferWidth + x];
}

} // namespace TS50
