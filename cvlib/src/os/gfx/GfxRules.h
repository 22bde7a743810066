// Rules every back end applies the same way, so the fake and the OpenGL device accept and
// refuse the same calls.
#pragma once

#include "os/gfx/GfxTypes.h"

#include <vector>

namespace TS50
{

class GfxSystem;

// Checks present parameters for a creation or reset on one adapter and fills the defaults
// the way the device does: a zero back-buffer count is one, zero back-buffer sizes in
// windowed mode take the client size, an unknown windowed back-buffer format takes the
// desktop's. Refusals are logged and give GFX_ERR_INVALIDCALL or GFX_ERR_NOTAVAILABLE.
GfxResult GfxCompletePresentParameters(GfxSystem& system, uint32_t adapter, GfxDeviceType type,
                                       uint32_t clientWidth, uint32_t clientHeight,
                                       GfxPresentParameters& params);

// Exactly one vertex-processing flag, and hardware or mixed only with hardware transform and
// lighting; GFX_ERR_INVALIDCALL (logged) otherwise.
GfxResult GfxCheckBehaviorFlags(uint32_t flags, const GfxCaps& caps);

// The display format a full-screen back buffer of this format runs on.
GfxFormat GfxDisplayFormatFor(GfxFormat backBufferFormat);

// A viewport must lie inside the render target and have a depth range within 0..1.
bool GfxViewportFits(const GfxViewport& viewport, uint32_t targetWidth, uint32_t targetHeight);

// Depth and stencil clears need a depth buffer with those bits.
GfxResult GfxCheckClearFlags(const GfxPresentParameters& params, uint32_t flags);

// The rectangles a clear touches: the given ones cut to the viewport, or the viewport.
std::vector<GfxRect> GfxClearRects(uint32_t rectCount, const GfxRect* rects,
                                   const GfxViewport& viewport);

// Depth and stencil bits of a depth-stencil format (0 for other formats).
uint32_t GfxDepthBits(GfxFormat format);
uint32_t GfxStencilBits(GfxFormat format);

} // namespace TS50
