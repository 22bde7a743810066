// The message and render loop, the render pass and the counted pause.
//
// Each pass of the loop runs the engine's per-pass hook before a message is taken, then
// dispatches one message; a render pass runs whenever the queue is empty, and also after two
// WM_TIMER messages in a row. The render pass recovers a lost device, reads the frame clock
// and calls frame move, then frame render and present.
#pragma once

#include "os/gfx/GfxTypes.h"

#include <cstdint>

namespace TS50
{

// Runs until WM_QUIT: GFX_OK then; E_FAIL or a device-creation error when it cannot start.
GfxResult DxMainLoop();
// One frame; runs only with the graphics system's own settings.
void DxRenderPass();
// Counted pauses of the frame clock and of rendering; pair a pausing call with
// DxPause(false, false).
void DxPause(bool pauseTime, bool pauseRendering);

// How the render pass waits while the device is lost, rendering is paused or the game is
// inactive (50 ms). Tests count the waits instead; null restores the real sleep.
using TDxSleepFunc = void (*)(uint32_t milliseconds);
void DxSetSleepFunction(TDxSleepFunc sleep);

} // namespace TS50
