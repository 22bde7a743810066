// Device creation, reset and the change between display modes.
//
// Every device is made by DxChangeDevice: it lets the engine adjust the settings, switches
// the window between windowed and full-screen form, resets the existing device or makes a
// new one (calling the device callbacks in their fixed order), then sizes and shows the
// window.
#pragma once

#include "core/platform/device/TDxDeviceSettings.h"

namespace TS50
{

// The engine's way in: finds the closest valid settings (unless preserve is set), writes them
// back into the record and changes the device to them.
GfxResult DxCreateDeviceFromSettings(TDxDeviceSettings* settings, bool preserveInput = false,
                                     bool clipWindowToSingleAdapter = false);
// A device with default settings, windowed or not, optionally of a suggested size.
GfxResult DxCreateDevice(bool windowed = true, int suggestedWidth = 0, int suggestedHeight = 0);
GfxResult DxChangeDevice(const TDxDeviceSettings* newSettings, bool forceRecreate,
                         bool clipWindowToSingleAdapter);
GfxResult DxCreateD3DDevice(TDxDeviceSettings* settings);
GfxResult DxResetD3DDevice();
GfxResult DxToggleFullScreen();
// Follow a changed client size with the back buffer.
void DxCheckWindowSize();
// Follow the window to the adapter of another display.
void DxCheckWindowMonitor();
// The adapter that shows on a display (E_FAIL when none does).
GfxResult DxGetAdapterOrdinalFromMonitor(int32_t monitor, uint32_t* adapterOrdinal);
// The desktop size of an adapter's display.
void DxGetDesktopResolution(uint32_t adapterOrdinal, uint32_t* width, uint32_t* height);

} // namespace TS50
