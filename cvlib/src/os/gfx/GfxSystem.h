// A graphics system: the adapters, their modes and capabilities, and device creation.
//
// Shaped after the Direct3D 9 object the engine's device layer enumerates and matches
// against. Adapter ordinals run from 0 to GetAdapterCount() - 1.
#pragma once

#include "os/gfx/GfxDevice.h"
#include "os/gfx/GfxFaults.h"
#include "os/gfx/GfxTypes.h"

#include <functional>
#include <memory>

namespace TS50
{

class GfxSystem
{
public:
    virtual ~GfxSystem() = default;

    virtual uint32_t GetAdapterCount() = 0;
    virtual GfxResult GetAdapterIdentifier(uint32_t adapter, GfxAdapterIdentifier& id) = 0;
    // Display modes of one format (0 for an unknown adapter or format).
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, GfxFormat format) = 0;
    virtual GfxResult EnumAdapterModes(uint32_t adapter, GfxFormat format, uint32_t mode,
                                       GfxDisplayMode& out) = 0;
    // The desktop's current mode.
    virtual GfxResult GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode& out) = 0;
    virtual GfxResult GetDeviceCaps(uint32_t adapter, GfxDeviceType type, GfxCaps& caps) = 0;

    virtual GfxResult CheckDeviceType(uint32_t adapter, GfxDeviceType type, GfxFormat adapterFormat,
                                      GfxFormat backBufferFormat, bool windowed) = 0;
    virtual GfxResult CheckDeviceFormat(uint32_t adapter, GfxDeviceType type,
                                        GfxFormat adapterFormat, uint32_t usage,
                                        GfxResourceType resourceType, GfxFormat checkFormat) = 0;
    virtual GfxResult CheckDepthStencilMatch(uint32_t adapter, GfxDeviceType type,
                                             GfxFormat adapterFormat, GfxFormat renderTargetFormat,
                                             GfxFormat depthStencilFormat) = 0;
    // qualityLevels (may be null) receives the number of quality levels of the type.
    virtual GfxResult CheckDeviceMultiSampleType(uint32_t adapter, GfxDeviceType type,
                                                 GfxFormat surfaceFormat, bool windowed,
                                                 GfxMultiSampleType multiSample,
                                                 uint32_t* qualityLevels) = 0;

    // The display index the adapter shows on, or -1 for an unknown adapter.
    virtual int32_t GetAdapterMonitor(uint32_t adapter) = 0;

    // Creates a device on the window of the present parameters (the focus window when that
    // is null). The parameters are written back with what the device chose.
    virtual GfxResult CreateDevice(uint32_t adapter, GfxDeviceType type, GfxWindow focusWindow,
                                   uint32_t behaviorFlags, GfxPresentParameters& params,
                                   std::unique_ptr<GfxDevice>& device) = 0;

    // Injected faults of device creation (tests).
    virtual GfxFaults& Faults() = 0;
};

// Creates the process's graphics system: the OpenGL one, or what a test installed. Null
// (with a log line) when no system can be made; the device layer reports that.
std::unique_ptr<GfxSystem> GfxCreateSystem();

// Replaces the system GfxCreateSystem makes (an empty function restores the OpenGL one).
using GfxSystemFactory = std::function<std::unique_ptr<GfxSystem>()>;
void GfxSetSystemFactory(GfxSystemFactory factory);

} // namespace TS50
