// The OpenGL graphics system: one adapter per display, one device type (HAL), the formats
// and sample counts the driver renders, caps from the GL limits.
#pragma once

#include "os/gfx/GfxSystem.h"
#include "os/gfx/gl/GlProbe.h"

#include <memory>

namespace TS50
{

// Null (logged) when SDL video or a GL context is not available.
std::unique_ptr<GfxSystem> GlCreateSystem();

class GlSystem : public GfxSystem
{
public:
    // Use GlCreateSystem, which starts the video system first.
    explicit GlSystem(const GlProbeResult& probe);
    ~GlSystem() override;

    uint32_t GetAdapterCount() override;
    GfxResult GetAdapterIdentifier(uint32_t adapter, GfxAdapterIdentifier& id) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, GfxFormat format) override;
    GfxResult EnumAdapterModes(uint32_t adapter, GfxFormat format, uint32_t mode,
                               GfxDisplayMode& out) override;
    GfxResult GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode& out) override;
    GfxResult GetDeviceCaps(uint32_t adapter, GfxDeviceType type, GfxCaps& caps) override;
    GfxResult CheckDeviceType(uint32_t adapter, GfxDeviceType type, GfxFormat adapterFormat,
                              GfxFormat backBufferFormat, bool windowed) override;
    GfxResult CheckDeviceFormat(uint32_t adapter, GfxDeviceType type, GfxFormat adapterFormat,
                                uint32_t usage, GfxResourceType resourceType,
                                GfxFormat checkFormat) override;
    GfxResult CheckDepthStencilMatch(uint32_t adapter, GfxDeviceType type, GfxFormat adapterFormat,
                                     GfxFormat renderTargetFormat,
                                     GfxFormat depthStencilFormat) override;
    GfxResult CheckDeviceMultiSampleType(uint32_t adapter, GfxDeviceType type,
                                         GfxFormat surfaceFormat, bool windowed,
                                         GfxMultiSampleType multiSample,
                                         uint32_t* qualityLevels) override;
    int32_t GetAdapterMonitor(uint32_t adapter) override;
    GfxResult CreateDevice(uint32_t adapter, GfxDeviceType type, GfxWindow focusWindow,
                           uint32_t behaviorFlags, GfxPresentParameters& params,
                           std::unique_ptr<GfxDevice>& device) override;
    GfxFaults& Faults() override;

    const GlProbeResult& Probe() const { return probe; }

private:
    bool ValidAdapter(uint32_t adapter, GfxDeviceType type) const;
    bool IsAdapterFormat(uint32_t adapter, GfxFormat format) const;
    // The display modes of an adapter, the same list for each of its formats.
    std::vector<GfxDisplayMode> Modes(uint32_t adapter, GfxFormat format) const;

    GlProbeResult probe;
    GfxFaults faults;
};

} // namespace TS50
