// A graphics device: the back buffer of one window, presented each frame.
//
// Shaped after the Direct3D 9 device the engine drives. Destroying the object releases the
// device. Textures, surfaces, locks, render targets, states and draws join this interface
// with the renderer; what is here is the device-level half the device layer needs.
#pragma once

#include "os/gfx/GfxFaults.h"
#include "os/gfx/GfxTypes.h"

namespace TS50
{

class GfxDevice
{
public:
    virtual ~GfxDevice() = default;

    // GFX_OK, GFX_ERR_DEVICELOST (wait), or GFX_ERR_DEVICENOTRESET (reset now).
    virtual GfxResult TestCooperativeLevel() = 0;
    // Re-sizes the back buffer and changes multisampling, interval and window form. Zero
    // back-buffer sizes in windowed mode take the window's client size; the parameters are
    // written back with what the device chose.
    virtual GfxResult Reset(GfxPresentParameters& params) = 0;
    // Shows the back buffer in the whole window (GFX_ERR_DEVICELOST while lost).
    virtual GfxResult Present() = 0;

    // Back buffer 0 of swap chain 0.
    virtual GfxResult GetBackBufferDesc(GfxSurfaceDesc& desc) = 0;
    virtual GfxResult GetDeviceCaps(GfxCaps& caps) = 0;
    virtual GfxResult GetPresentParameters(GfxPresentParameters& params) = 0;

    // Clears the given rectangles (all within the viewport) or, with none, the viewport.
    virtual GfxResult Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags,
                            uint32_t color, float z, uint32_t stencil) = 0;
    virtual GfxResult GetViewport(GfxViewport& viewport) = 0;
    // A viewport outside the current render target is refused.
    virtual GfxResult SetViewport(const GfxViewport& viewport) = 0;

    // The hardware cursor: an image of 32-bit pixels with its hot spot.
    virtual GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY,
                                          const GfxImageView& image) = 0;
    // Moves the cursor to a back-buffer pixel.
    virtual void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) = 0;
    // Returns whether the cursor was shown before.
    virtual bool ShowCursor(bool show) = 0;
    virtual GfxResult SetDialogBoxMode(bool on) = 0;

    // Injected faults of this device (tests).
    virtual GfxFaults& Faults() = 0;
};

} // namespace TS50
