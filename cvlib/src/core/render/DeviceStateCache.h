#pragma once

// The process-wide caches in front of the device's render, texture-stage and sampler states:
// a state goes to the device only when its value changes. Main thread only.

#include "os/gfx/GfxDrawTypes.h"
#include "os/gfx/GfxTypes.h"

namespace TS50
{

// Every entry back to a value no state takes, so the next set of each state reaches the
// device (after the renderer is made and after every device reset).
void ResetDeviceStateCaches();

// Each sends the value when it differs from the cached one; the cache keeps the new value
// even when the device refuses it (the failure is reported). GFX_OK when nothing was sent.
GfxResult SetRenderStateCached(GfxRenderState state, uint32_t value);
GfxResult SetTextureStageStateCached(uint32_t stage, GfxTextureStageState state, uint32_t value);
GfxResult SetSamplerStateCached(uint32_t sampler, GfxSamplerState state, uint32_t value);

} // namespace TS50
