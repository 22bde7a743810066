/*
 * Implements GfxSystem for tests by answering every adapter, mode, format, caps and multisample
 * query from the GfxFakeDescription held in a shared GfxFakeWorld. GfxFakeWorld::Install registers
 * a factory that holds only a weak reference to the world, so systems can be built only while the
 * test still owns it. Each system then keeps the world alive through its own shared_ptr. The
 * world's mutex guards the call log, the live-device list and the creation counter, while
 * description, failSystemCreate and createFaults are read without it. CreateDevice logs the
 * attempt, consults injected faults, checks type, caps, behaviour flags and present parameters,
 * then gives a GfxFakeDevice the same world.
 */
#include "os/gfx/fake/GfxFakeSystem.h"

#include "os/gfx/GfxRules.h"
#include "os/gfx/fake/GfxFakeDevice.h"
#include "os/window/PlatLog.h"

#include <algorithm>

namespace TS50
{

namespace
{
// Linear search; the format lists are a handful of entries, so order and duplicates do not matter
// to the answer.
bool Contains(const std::vector<GfxFormat>& list, GfxFormat format)
{
    return std::find(list.begin(), list.end(), format) != list.end();
}
} // namespace

// Caps for a device with dynamic textures, hardware transform and lighting, vertex and pixel
// shader version 2.0, 8192x8192 textures and eight texture stages; adapterOrdinal and deviceType
// are left for GetDeviceCaps to fill in.
GfxCaps GfxFakeDescription::StandardCaps()
{
    GfxCaps caps;
    caps.caps2 = GFX_CAPS2_DYNAMICTEXTURES;
    caps.devCaps = GFX_DEVCAPS_HWTRANSFORMANDLIGHT;
    caps.alphaCmpCaps = 0xFF;
    caps.presentationIntervals = GFX_PRESENT_INTERVAL_ONE | GFX_PRESENT_INTERVAL_IMMEDIATE;
    caps.maxTextureWidth = 8192;
    caps.maxTextureHeight = 8192;
    caps.maxSimultaneousTextures = 8;
    caps.maxPrimitiveCount = 0xFFFFF;
    caps.vertexShaderVersion = GfxVertexShaderVersion(2, 0);
    caps.pixelShaderVersion = GfxPixelShaderVersion(2, 0);
    return caps;
}

// Builds one adapter on a 1920x1080 60 Hz X8R8G8B8 desktop whose four modes are all X8R8G8B8, so a
// mode count asks for X8R8G8B8 gets 4 and for A8R8G8B8 gets 0. It has Hal caps only, and 2x and 4x
// multisampling with one quality level each.
GfxFakeDescription GfxFakeDescription::Standard()
{
    GfxFakeAdapter a;
    a.identifier = {"fake", "Fake display adapter", "display0"};
    a.desktop = {1920, 1080, 60, GfxFormat::X8R8G8B8};
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1920u, 1080u}})
        a.modes.push_back({w, h, 60, GfxFormat::X8R8G8B8});
    // Only Hal gets caps, so every query for another device type answers "not available".
    a.caps[GfxDeviceType::Hal] = StandardCaps();
    a.backBufferFormats = {GfxFormat::A8R8G8B8, GfxFormat::X8R8G8B8};
    a.textureFormats = {GfxFormat::A8R8G8B8, GfxFormat::X8R8G8B8, GfxFormat::R5G6B5,
                        GfxFormat::A1R5G5B5, GfxFormat::X1R5G5B5, GfxFormat::A4R4G4B4};
    a.blendingFormats = {GfxFormat::A8R8G8B8, GfxFormat::X8R8G8B8};
    a.renderTargetFormats = {GfxFormat::A8R8G8B8, GfxFormat::X8R8G8B8};
    a.depthFormats = {GfxFormat::D24S8, GfxFormat::D24X8, GfxFormat::D16};
    a.multiSamples = {{2, 1}, {4, 1}};
    GfxFakeDescription d;
    d.adapters.push_back(a);
    return d;
}

// ---------------------------------------------------------------------------------------------

std::vector<std::string> GfxFakeWorld::Calls() const
{
    // Returns a copy taken under the lock, so a test can read it while devices on other threads
    // keep recording.
    std::lock_guard lock(mutex);
    return calls;
}

void GfxFakeWorld::ClearCalls()
{
    std::lock_guard lock(mutex);
    calls.clear();
}

void GfxFakeWorld::Record(std::string call)
{
    std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
}

// The last pointer in liveDevices is the newest device still alive; liveDevices is filled and
// emptied by GfxFakeDevice through friendship.
GfxFakeDevice* GfxFakeWorld::LiveDevice() const
{
    std::lock_guard lock(mutex);
    return liveDevices.empty() ? nullptr : liveDevices.back();
}

int GfxFakeWorld::SystemsCreated() const
{
    std::lock_guard lock(mutex);
    return systemsCreated;
}

std::unique_ptr<GfxSystem> GfxFakeWorld::CreateSystem(const std::shared_ptr<GfxFakeWorld>& self)
{
    // The flag is one-shot: it is cleared on use, so only the next creation fails and later ones
    // succeed again. It is read and cleared without the mutex.
    if (failSystemCreate)
    {
        failSystemCreate = false;
        PlatLog("Graphics system could not be created");
        return nullptr;
    }
    {
        std::lock_guard lock(mutex);
        ++systemsCreated;
    }
    // The call is recorded only for a system actually made, so a forced failure leaves no
    // "CreateSystem" entry.
    Record("CreateSystem");
    return std::make_unique<GfxFakeSystem>(self);
}

void GfxFakeWorld::Install(const std::shared_ptr<GfxFakeWorld>& world)
{
    // A weak reference keeps the global factory from owning the world, so a test that drops its
    // world stops fake systems from being made instead of keeping the world alive.
    std::weak_ptr<GfxFakeWorld> weak = world;
    GfxSetSystemFactory(
        [weak]() -> std::unique_ptr<GfxSystem>
        {
            auto w = weak.lock();
            // The locked pointer is passed as self so the new system shares ownership of the world
            // for as long as it lives.
            return w ? w->CreateSystem(w) : nullptr;
        });
}

// ---------------------------------------------------------------------------------------------

GfxFakeSystem::GfxFakeSystem(std::shared_ptr<GfxFakeWorld> w) : world(std::move(w)) {}

// Pairs with "CreateSystem" in the log, so a test can check that every system was released.
GfxFakeSystem::~GfxFakeSystem()
{
    world->Record("ReleaseSystem");
}

// Out-of-range ordinals give null, which every query turns into GFX_ERR_INVALIDCALL, or 0 or -1
// for the queries that return a count or a monitor.
const GfxFakeAdapter* GfxFakeSystem::Adapter(uint32_t adapter) const
{
    const auto& adapters = world->description.adapters;
    return adapter < adapters.size() ? &adapters[adapter] : nullptr;
}

// A format counts as the adapter's when it is the desktop format or the format of any listed mode.
bool GfxFakeSystem::HasAdapterFormat(const GfxFakeAdapter& a, GfxFormat format) const
{
    if (a.desktop.format == format)
        return true;
    return std::any_of(a.modes.begin(), a.modes.end(),
                       [&](const GfxDisplayMode& m) { return m.format == format; });
}

uint32_t GfxFakeSystem::GetAdapterCount()
{
    return static_cast<uint32_t>(world->description.adapters.size());
}

GfxResult GfxFakeSystem::GetAdapterIdentifier(uint32_t adapter, GfxAdapterIdentifier& id)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    id = a->identifier;
    return GFX_OK;
}

uint32_t GfxFakeSystem::GetAdapterModeCount(uint32_t adapter, GfxFormat format)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return 0;
    // Counts only modes of the asked format; an unknown format gives 0 rather than an error.
    return static_cast<uint32_t>(std::count_if(a->modes.begin(), a->modes.end(),
                                               [&](const GfxDisplayMode& m)
                                               { return m.format == format; }));
}

GfxResult GfxFakeSystem::EnumAdapterModes(uint32_t adapter, GfxFormat format, uint32_t mode,
                                          GfxDisplayMode& out)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    // mode indexes only the modes of the asked format: with modes X, A, X and format X, mode 1 is
    // the third entry.
    uint32_t index = 0;
    for (const GfxDisplayMode& m : a->modes)
    {
        if (m.format != format)
            continue;
        if (index++ == mode)
        {
            out = m;
            return GFX_OK;
        }
    }
    return GFX_ERR_INVALIDCALL;
}

GfxResult GfxFakeSystem::GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode& out)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    out = a->desktop;
    return GFX_OK;
}

GfxResult GfxFakeSystem::GetDeviceCaps(uint32_t adapter, GfxDeviceType type, GfxCaps& caps)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    // A device type missing from caps means no such device (not available), which differs from a
    // bad adapter ordinal (invalid call).
    auto it = a->caps.find(type);
    if (it == a->caps.end())
        return GFX_ERR_NOTAVAILABLE;
    // The stored caps leave ordinal and type unset; they are stamped here from the query so each
    // answer names its own adapter and type.
    caps = it->second;
    caps.adapterOrdinal = adapter;
    caps.deviceType = type;
    return GFX_OK;
}

GfxResult GfxFakeSystem::CheckDeviceType(uint32_t adapter, GfxDeviceType type,
                                         GfxFormat adapterFormat, GfxFormat backBufferFormat,
                                         bool windowed)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    if (!a->caps.count(type))
        return GFX_ERR_NOTAVAILABLE;
    // Checks run from adapter to device type to window form to formats, and the first failing one
    // decides the answer.
    if (windowed ? !a->windowedOk : !a->fullScreenOk)
        return GFX_ERR_NOTAVAILABLE;
    // A windowed device shares the desktop, so it runs on the desktop's format.
    if (windowed && adapterFormat != a->desktop.format)
        return GFX_ERR_NOTAVAILABLE;
    if (!HasAdapterFormat(*a, adapterFormat) || !Contains(a->backBufferFormats, backBufferFormat))
        return GFX_ERR_NOTAVAILABLE;
    return GFX_OK;
}

GfxResult GfxFakeSystem::CheckDeviceFormat(uint32_t adapter, GfxDeviceType type,
                                           GfxFormat adapterFormat, uint32_t usage,
                                           GfxResourceType resourceType, GfxFormat checkFormat)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    if (!a->caps.count(type) || !HasAdapterFormat(*a, adapterFormat))
        return GFX_ERR_NOTAVAILABLE;
    // Depth-stencil usage is answered from depthFormats alone and returns at once, so
    // render-target, blending and texture lists are never consulted for it.
    if (usage & GFX_USAGE_DEPTHSTENCIL)
        return Contains(a->depthFormats, checkFormat) ? GFX_OK : GFX_ERR_NOTAVAILABLE;
    // The remaining checks add up: a texture render target with blending must be in
    // renderTargetFormats, blendingFormats and textureFormats all three.
    if ((usage & GFX_USAGE_RENDERTARGET) && !Contains(a->renderTargetFormats, checkFormat))
        return GFX_ERR_NOTAVAILABLE;
    if ((usage & GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING) &&
        !Contains(a->blendingFormats, checkFormat))
        return GFX_ERR_NOTAVAILABLE;
    if (resourceType == GfxResourceType::Texture && !Contains(a->textureFormats, checkFormat))
        return GFX_ERR_NOTAVAILABLE;
    return GFX_OK;
}

GfxResult GfxFakeSystem::CheckDepthStencilMatch(uint32_t adapter, GfxDeviceType type,
                                                GfxFormat adapterFormat,
                                                GfxFormat renderTargetFormat,
                                                GfxFormat depthStencilFormat)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    // The render-target format is checked against backBufferFormats, not renderTargetFormats, so a
    // depth match with a texture target format outside the back-buffer list is refused.
    if (!a->caps.count(type) || !HasAdapterFormat(*a, adapterFormat) ||
        !Contains(a->backBufferFormats, renderTargetFormat) ||
        !Contains(a->depthFormats, depthStencilFormat))
        return GFX_ERR_NOTAVAILABLE;
    return GFX_OK;
}

GfxResult GfxFakeSystem::CheckDeviceMultiSampleType(uint32_t adapter, GfxDeviceType type,
                                                    GfxFormat surfaceFormat, bool windowed,
                                                    GfxMultiSampleType multiSample,
                                                    uint32_t* qualityLevels)
{
    // qualityLevels is zeroed before any check, so every failure leaves 0 there.
    if (qualityLevels)
        *qualityLevels = 0;
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    if (!a->caps.count(type) || (windowed ? !a->windowedOk : !a->fullScreenOk))
        return GFX_ERR_NOTAVAILABLE;
    // Conflicts are consulted only for depth formats; a colour surface never fails through
    // depthMultiSampleConflicts.
    if (GfxDepthBits(surfaceFormat) > 0)
    {
        for (const auto& [depth, ms] : a->depthMultiSampleConflicts)
            if (depth == surfaceFormat && ms == multiSample)
                return GFX_ERR_NOTAVAILABLE;
    }
    // No multisampling is accepted on every adapter without being listed, with one quality level.
    if (multiSample == GFX_MULTISAMPLE_NONE)
    {
        if (qualityLevels)
            *qualityLevels = 1;
        return GFX_OK;
    }
    for (const GfxFakeMultiSample& m : a->multiSamples)
    {
        if (m.type == multiSample)
        {
            if (qualityLevels)
                *qualityLevels = m.qualityLevels;
            return GFX_OK;
        }
    }
    return GFX_ERR_NOTAVAILABLE;
}

int32_t GfxFakeSystem::GetAdapterMonitor(uint32_t adapter)
{
    const GfxFakeAdapter* a = Adapter(adapter);
    return a ? a->monitor : -1;
}

GfxResult GfxFakeSystem::CreateDevice(uint32_t adapter, GfxDeviceType type, GfxWindow focusWindow,
                                      uint32_t behaviorFlags, GfxPresentParameters& params,
                                      std::unique_ptr<GfxDevice>& device)
{
    (void)focusWindow;
    // device is emptied first, so every failure path leaves the caller with no device.
    device.reset();
    world->Record("CreateDevice");
    GfxResult injected = world->createFaults.OnCreate();
    if (GfxFailed(injected))
        return injected;
    const GfxFakeAdapter* a = Adapter(adapter);
    if (!a)
        return GFX_ERR_INVALIDCALL;
    if (std::find(a->creatableTypes.begin(), a->creatableTypes.end(), type) ==
        a->creatableTypes.end())
        return GFX_ERR_NOTAVAILABLE;
    GfxCaps caps;
    if (GfxFailed(GetDeviceCaps(adapter, type, caps)))
        return GFX_ERR_NOTAVAILABLE;
    GfxResult flagsOk = GfxCheckBehaviorFlags(behaviorFlags, caps);
    if (GfxFailed(flagsOk))
        return flagsOk;
    // The caller's parameters are completed on a copy and written back only after every check has
    // passed, so a failed call leaves them as they were.
    GfxPresentParameters p = params;
    // The description's client size stands in for the window's, which decides zero back-buffer
    // sizes in windowed mode.
    GfxResult r = GfxCompletePresentParameters(*this, adapter, type, world->description.clientWidth,
                                               world->description.clientHeight, p);
    if (GfxFailed(r))
        return r;
    params = p;
    device = std::make_unique<GfxFakeDevice>(world, adapter, type, behaviorFlags, caps, p);
    return GFX_OK;
}

// Faults hands out the world's createFaults, so changes made through any system of one world
// affect all of them.
GfxFaults& GfxFakeSystem::Faults()
{
    return world->createFaults;
}

} // namespace TS50
