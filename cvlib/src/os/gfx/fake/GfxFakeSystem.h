// A graphics system for tests: adapters, modes, formats, caps and multisample support come
// from a description the test writes; devices keep their back buffer in memory and every
// call goes into a shared call log.
#pragma once

#include "os/gfx/GfxSystem.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TS50
{

class GfxFakeDevice;

struct GfxFakeMultiSample
{
    GfxMultiSampleType type = GFX_MULTISAMPLE_NONE;
    uint32_t qualityLevels = 1;
};

struct GfxFakeAdapter
{
    GfxAdapterIdentifier identifier;
    GfxDisplayMode desktop;
    // Every display mode of every format; GetAdapterModeCount filters by format.
    std::vector<GfxDisplayMode> modes;
    int32_t monitor = 0;
    // Device types with caps; a type not listed has no caps. Ordinal and type are filled in.
    std::map<GfxDeviceType, GfxCaps> caps;
    // Device types a device can be created for.
    std::vector<GfxDeviceType> creatableTypes = {GfxDeviceType::Hal};
    std::vector<GfxFormat> backBufferFormats;
    // CheckDeviceFormat answers by usage: textures (plain, dynamic, wrap-and-mip), blending,
    // render targets and depth-stencil surfaces.
    std::vector<GfxFormat> textureFormats;
    std::vector<GfxFormat> blendingFormats;
    std::vector<GfxFormat> renderTargetFormats;
    std::vector<GfxFormat> depthFormats;
    // Multisample types beyond none (none is always there), for every surface format.
    std::vector<GfxFakeMultiSample> multiSamples;
    // Depth formats that do not work with a multisample type.
    std::vector<std::pair<GfxFormat, GfxMultiSampleType>> depthMultiSampleConflicts;
    // Adapters answer only windowed or only full-screen checks when one is switched off.
    bool windowedOk = true;
    bool fullScreenOk = true;
};

struct GfxFakeDescription
{
    std::vector<GfxFakeAdapter> adapters;
    // The client size a windowed device with zero back-buffer sizes takes.
    uint32_t clientWidth = 640;
    uint32_t clientHeight = 480;
    // Devices answer resource-manager queries (a debug run time does; a retail one answers
    // "not available").
    bool resourceQueriesAvailable = false;

    // One adapter shaped like the OpenGL system's on a 1920x1080 32-bit desktop.
    static GfxFakeDescription Standard();
    // The caps of the standard adapter (a test changes single fields).
    static GfxCaps StandardCaps();
};

// What every fake system made from one world shares: its description, call log, the live
// device and the injected faults. A test keeps the world; the code under test makes systems.
struct GfxFakeWorld
{
    GfxFakeDescription description;
    // Next GfxFakeWorld::CreateSystem answers null (the system cannot be made).
    bool failSystemCreate = false;
    GfxFaults createFaults;

    std::vector<std::string> Calls() const;
    void ClearCalls();
    void Record(std::string call);
    // The device created last of those alive now, or null.
    GfxFakeDevice* LiveDevice() const;
    int SystemsCreated() const;

    std::unique_ptr<GfxSystem> CreateSystem(const std::shared_ptr<GfxFakeWorld>& self);
    // Makes GfxCreateSystem build fake systems of this world (until GfxSetSystemFactory({})).
    static void Install(const std::shared_ptr<GfxFakeWorld>& world);

private:
    friend class GfxFakeDevice;
    mutable std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<GfxFakeDevice*> liveDevices;
    int systemsCreated = 0;
};

class GfxFakeSystem : public GfxSystem
{
public:
    explicit GfxFakeSystem(std::shared_ptr<GfxFakeWorld> world);
    ~GfxFakeSystem() override;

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

private:
    const GfxFakeAdapter* Adapter(uint32_t adapter) const;
    bool HasAdapterFormat(const GfxFakeAdapter& a, GfxFormat format) const;

    std::shared_ptr<GfxFakeWorld> world;
};

} // namespace TS50
