/*
 * Validation and defaulting that every graphics back end shares. It covers the behaviour flags of
 * device creation, the completion of present parameters through the GfxSystem's adapter, format,
 * multisample and caps queries, viewport bounds, clear flags and clear rectangles. The depth and
 * stencil bit tables serve the clear checks. Every refusal in the creation checks goes through
 * Refuse, which logs the reason.
 */
#include "os/gfx/GfxRules.h"

#include "os/gfx/GfxSystem.h"
#include "os/window/PlatLog.h"

#include <algorithm>

namespace TS50
{

namespace
{
// Logs the reason and passes the code through, so each check can return in one statement.
GfxResult Refuse(GfxResult code, const char* why)
{
    PlatLog("Graphics device parameters refused: %s", why);
    return code;
}
} // namespace

GfxResult GfxCheckBehaviorFlags(uint32_t flags, const GfxCaps& caps)
{
    uint32_t vp =
        flags & (GFX_CREATE_SOFTWARE_VERTEXPROCESSING | GFX_CREATE_HARDWARE_VERTEXPROCESSING |
                 GFX_CREATE_MIXED_VERTEXPROCESSING);
    // vp & (vp - 1) keeps every bit but the lowest, so it is nonzero when two or more flags are
    // set, for example SOFTWARE together with HARDWARE.
    if (vp == 0 || (vp & (vp - 1)) != 0)
        return Refuse(GFX_ERR_INVALIDCALL, "not exactly one vertex processing flag");
    if (vp != GFX_CREATE_SOFTWARE_VERTEXPROCESSING &&
        !(caps.devCaps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT))
        return Refuse(GFX_ERR_INVALIDCALL, "hardware vertex processing without hardware T&L");
    return GFX_OK;
}

// Back-buffer formats with alpha run on the display format without it, so A8R8G8B8 runs on
// X8R8G8B8; any format not listed maps to itself.
GfxFormat GfxDisplayFormatFor(GfxFormat backBufferFormat)
{
    switch (backBufferFormat)
    {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
        return GfxFormat::X8R8G8B8;
    case GfxFormat::A1R5G5B5:
    case GfxFormat::X1R5G5B5:
        return GfxFormat::X1R5G5B5;
    case GfxFormat::A2R10G10B10:
        return GfxFormat::A2R10G10B10;
    default:
        return backBufferFormat;
    }
}

GfxResult GfxCompletePresentParameters(GfxSystem& system, uint32_t adapter, GfxDeviceType type,
                                       uint32_t clientWidth, uint32_t clientHeight,
                                       GfxPresentParameters& params)
{
    GfxDisplayMode desktop;
    if (GfxFailed(system.GetAdapterDisplayMode(adapter, desktop)))
        return Refuse(GFX_ERR_INVALIDCALL, "unknown adapter");
    // Works on a copy, so params stays untouched on any refusal and is written only at the end.
    GfxPresentParameters p = params;
    if (p.backBufferCount == 0)
        p.backBufferCount = 1;
    if (p.backBufferCount > 3)
        return Refuse(GFX_ERR_INVALIDCALL, "more than three back buffers");
    if (p.swapEffect != GfxSwapEffect::Discard && p.swapEffect != GfxSwapEffect::Flip &&
        p.swapEffect != GfxSwapEffect::Copy)
        return Refuse(GFX_ERR_INVALIDCALL, "unknown swap effect");
    // Defaults are filled only in windowed mode; a full-screen caller must give the size and
    // format.
    if (p.windowed)
    {
        if (p.fullScreenRefreshRate != 0)
            return Refuse(GFX_ERR_INVALIDCALL, "refresh rate in windowed mode");
        if (p.backBufferWidth == 0)
            p.backBufferWidth = clientWidth;
        if (p.backBufferHeight == 0)
            p.backBufferHeight = clientHeight;
        if (p.backBufferFormat == GfxFormat::Unknown)
            p.backBufferFormat = desktop.format;
    }
    if (p.backBufferWidth == 0 || p.backBufferHeight == 0)
        return Refuse(GFX_ERR_INVALIDCALL, "empty back buffer");
    // Keeps the pixel count of a back buffer far from overflowing 32 bits.
    if (p.backBufferWidth > 16384 || p.backBufferHeight > 16384)
        return Refuse(GFX_ERR_INVALIDCALL, "back buffer larger than 16384 pixels");
    // A windowed device runs on the desktop's format; a full-screen one runs on the display format
    // derived from the back buffer.
    GfxFormat adapterFormat = p.windowed ? desktop.format : GfxDisplayFormatFor(p.backBufferFormat);
    if (GfxFailed(
            system.CheckDeviceType(adapter, type, adapterFormat, p.backBufferFormat, p.windowed)))
        return Refuse(GFX_ERR_NOTAVAILABLE, "back-buffer format");
    if (p.multiSampleType != GFX_MULTISAMPLE_NONE)
    {
        if (p.swapEffect != GfxSwapEffect::Discard)
            return Refuse(GFX_ERR_INVALIDCALL, "multisampling needs swap effect discard");
        if (p.flags & GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER)
            return Refuse(GFX_ERR_INVALIDCALL, "a multisampled back buffer cannot be locked");
        uint32_t levels = 0;
        // The quality must be below the number of levels reported; for example, 2 levels allow
        // qualities 0 and 1.
        if (GfxFailed(system.CheckDeviceMultiSampleType(adapter, type, p.backBufferFormat,
                                                        p.windowed, p.multiSampleType, &levels)) ||
            p.multiSampleQuality >= levels)
            return Refuse(GFX_ERR_INVALIDCALL, "multisample type");
    }
    else if (p.multiSampleQuality != 0)
        return Refuse(GFX_ERR_INVALIDCALL, "multisample quality without multisampling");
    if (p.enableAutoDepthStencil)
    {
        if (GfxFailed(system.CheckDepthStencilMatch(adapter, type, adapterFormat,
                                                    p.backBufferFormat, p.autoDepthStencilFormat)))
            return Refuse(GFX_ERR_NOTAVAILABLE, "depth-stencil format");
        // The depth-stencil format must also support the same multisample type as the back buffer.
        if (p.multiSampleType != GFX_MULTISAMPLE_NONE &&
            GfxFailed(system.CheckDeviceMultiSampleType(adapter, type, p.autoDepthStencilFormat,
                                                        p.windowed, p.multiSampleType, nullptr)))
            return Refuse(GFX_ERR_NOTAVAILABLE, "depth-stencil format with multisampling");
    }
    GfxCaps caps;
    if (GfxFailed(system.GetDeviceCaps(adapter, type, caps)))
        return Refuse(GFX_ERR_NOTAVAILABLE, "device type");
    // Apart from the default, the interval must be a single bit that the caps report; a value with
    // two bits is refused even when both bits are supported.
    if (p.presentationInterval != GFX_PRESENT_INTERVAL_DEFAULT &&
        ((p.presentationInterval & caps.presentationIntervals) != p.presentationInterval ||
         (p.presentationInterval & (p.presentationInterval - 1)) != 0))
        return Refuse(GFX_ERR_INVALIDCALL, "presentation interval");
    params = p;
    return GFX_OK;
}

bool GfxViewportFits(const GfxViewport& v, uint32_t targetWidth, uint32_t targetHeight)
{
    // Adding in 64 bits keeps x + width from wrapping; for example, an x of 0xFFFFFFFF with a
    // width of 2 is refused instead of passing as 1.
    if (uint64_t(v.x) + v.width > targetWidth || uint64_t(v.y) + v.height > targetHeight)
        return false;
    return v.minZ >= 0.0f && v.maxZ <= 1.0f && v.minZ <= v.maxZ;
}

GfxResult GfxCheckClearFlags(const GfxPresentParameters& params, uint32_t flags)
{
    // At least one flag must be set, and no flag outside target, z-buffer and stencil.
    if (flags == 0 || (flags & ~(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL)))
        return GFX_ERR_INVALIDCALL;
    // Without an automatic depth-stencil buffer both counts are 0. With D16 the depth count is 16
    // and the stencil count 0, so a stencil clear is refused.
    uint32_t depth =
        params.enableAutoDepthStencil ? GfxDepthBits(params.autoDepthStencilFormat) : 0;
    uint32_t stencil =
        params.enableAutoDepthStencil ? GfxStencilBits(params.autoDepthStencilFormat) : 0;
    if ((flags & GFX_CLEAR_ZBUFFER) && depth == 0)
        return GFX_ERR_INVALIDCALL;
    if ((flags & GFX_CLEAR_STENCIL) && stencil == 0)
        return GFX_ERR_INVALIDCALL;
    return GFX_OK;
}

std::vector<GfxRect> GfxClearRects(uint32_t rectCount, const GfxRect* rects, const GfxViewport& v)
{
    // Right and bottom are exclusive.
    GfxRect view{int32_t(v.x), int32_t(v.y), int32_t(v.x + v.width), int32_t(v.y + v.height)};
    std::vector<GfxRect> out;
    // A null or empty list clears the whole viewport, or nothing when the viewport has no area.
    if (rectCount == 0 || rects == nullptr)
    {
        if (view.right > view.left && view.bottom > view.top)
            out.push_back(view);
        return out;
    }
    for (uint32_t i = 0; i < rectCount; ++i)
    {
        // Intersects each rectangle with the viewport: {-10,-10,50,50} in a 100x100 viewport at
        // 0,0 becomes {0,0,50,50}. A rectangle wholly outside comes out empty and is dropped.
        GfxRect r{std::max(rects[i].left, view.left), std::max(rects[i].top, view.top),
                  std::min(rects[i].right, view.right), std::min(rects[i].bottom, view.bottom)};
        if (r.right > r.left && r.bottom > r.top)
            out.push_back(r);
    }
    return out;
}

// Formats not listed, colour formats included, give 0, which makes depth clears refused.
uint32_t GfxDepthBits(GfxFormat format)
{
    switch (format)
    {
    case GfxFormat::D16Lockable:
    case GfxFormat::D16:
        return 16;
    case GfxFormat::D15S1:
        return 15;
    case GfxFormat::D24X8:
    case GfxFormat::D24S8:
    case GfxFormat::D24X4S4:
    case GfxFormat::D24FS8:
        return 24;
    case GfxFormat::D32:
    case GfxFormat::D32FLockable:
        return 32;
    default:
        return 0;
    }
}

// Formats not listed give 0, which makes stencil clears refused.
uint32_t GfxStencilBits(GfxFormat format)
{
    switch (format)
    {
    case GfxFormat::D15S1:
        return 1;
    case GfxFormat::D24X4S4:
        return 4;
    case GfxFormat::D24S8:
    case GfxFormat::D24FS8:
        return 8;
    default:
        return 0;
    }
}

} // namespace TS50
