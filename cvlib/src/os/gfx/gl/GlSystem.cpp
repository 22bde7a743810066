/*
 * Presents displays as adapters and answers format and capability questions for the OpenGL path.
 * GlCreateSystem starts SDL video, runs the probe and builds the system around its result. The
 * checks accept only the two 32-bit colour formats for targets and textures, three depth formats,
 * and the HAL device type. Caps and multisample answers come from the probe's numbers.
 * CreateDevice validates adapter, behaviour flags and window, then hands everything to
 * GlDevice::Create.
 */
#include "os/gfx/gl/GlSystem.h"

#include "os/gfx/GfxRules.h"
#include "os/gfx/gl/GlDevice.h"
#include "os/window/PlatLog.h"
#include "os/window/PlatWindowSdl.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace TS50
{

namespace
{
// R5G6B5 can be an adapter format but never a back buffer or render target.
bool IsBackBufferFormat(GfxFormat f)
{
    return f == GfxFormat::A8R8G8B8 || f == GfxFormat::X8R8G8B8;
}

bool IsDepthFormat(GfxFormat f)
{
    return f == GfxFormat::D24S8 || f == GfxFormat::D24X8 || f == GfxFormat::D16;
}

// Formats a texture can have: GL stores every texture as 32-bit colour, so only the two
// 32-bit formats are offered and the engine's format choice settles on them.
bool IsTextureFormat(GfxFormat f)
{
    return f == GfxFormat::A8R8G8B8 || f == GfxFormat::X8R8G8B8;
}

// The sizes full screen offers by scaling besides the display's own modes.
constexpr std::pair<int, int> kScaledModeSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

// Only a 16-bit desktop reports R5G6B5; 24- and 32-bit desktops both report X8R8G8B8.
GfxFormat DesktopFormat(const SDL_DisplayMode& mode)
{
    return SDL_BITSPERPIXEL(mode.format) == 16 ? GfxFormat::R5G6B5 : GfxFormat::X8R8G8B8;
}
} // namespace

std::unique_ptr<GfxSystem> GlCreateSystem()
{
    // Null when video cannot start or no GL context can be made; the probe result is cached, so
    // later systems skip the hidden window.
    if (!PlatInitVideo())
        return nullptr;
    GlProbeResult probe;
    if (!GlProbe(probe))
        return nullptr;
    return std::make_unique<GlSystem>(probe);
}

GlSystem::GlSystem(const GlProbeResult& probe_) : probe(probe_) {}

GlSystem::~GlSystem() = default;

uint32_t GlSystem::GetAdapterCount()
{
    int n = SDL_GetNumVideoDisplays();
    // SDL's negative error count is reported as no adapters.
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

bool GlSystem::ValidAdapter(uint32_t adapter, GfxDeviceType type) const
{
    int n = SDL_GetNumVideoDisplays();
    // Fails for an out-of-range index and for every device type but Hal.
    return n > 0 && adapter < static_cast<uint32_t>(n) && type == GfxDeviceType::Hal;
}

// Built from the probe and SDL's display name, with "Display" when SDL has none; adapter 1 gets
// deviceName "display1".
GfxResult GlSystem::GetAdapterIdentifier(uint32_t adapter, GfxAdapterIdentifier& id)
{
    if (adapter >= GetAdapterCount())
        return GFX_ERR_INVALIDCALL;
    const char* name = SDL_GetDisplayName(int(adapter));
    id.driver = "OpenGL " + probe.version;
    id.description = std::string(name ? name : "Display") + " " + probe.renderer;
    id.deviceName = "display" + std::to_string(adapter);
    return GFX_OK;
}

bool GlSystem::IsAdapterFormat(uint32_t adapter, GfxFormat format) const
{
    // X8R8G8B8 is accepted without consulting the display; R5G6B5 only when the desktop itself is
    // 16-bit.
    if (format == GfxFormat::X8R8G8B8)
        return true;
    SDL_DisplayMode desktop;
    return format == GfxFormat::R5G6B5 && SDL_GetDesktopDisplayMode(int(adapter), &desktop) == 0 &&
           DesktopFormat(desktop) == GfxFormat::R5G6B5;
}

// Rebuilt on every call; GetAdapterModeCount and EnumAdapterModes both use it, so an index stays
// valid while the display's mode list does not change. Every mode carries the asked format, not
// the display's own pixel format.
std::vector<GfxDisplayMode> GlSystem::Modes(uint32_t adapter, GfxFormat format) const
{
    std::vector<GfxDisplayMode> modes;
    if (adapter >= static_cast<uint32_t>(std::max(SDL_GetNumVideoDisplays(), 0)) ||
        !IsAdapterFormat(adapter, format))
        return modes;
    // Full screen keeps the desktop's mode and scales the back buffer, so each size the
    // display offers is there in every adapter format; and so are the usual sizes up to the
    // desktop's, which a display that offers only its own size (a virtual one, a panel's
    // driver) would otherwise leave out: a game asking for one of those sizes gets a back
    // buffer of it, scaled to fill the screen, not a desktop-sized one it draws in a corner of.
    int count = SDL_GetNumDisplayModes(int(adapter));
    SDL_DisplayMode desktop{};
    const bool haveDesktop = SDL_GetDesktopDisplayMode(int(adapter), &desktop) == 0;
    const auto add = [&](GfxDisplayMode mode)
    {
        // Duplicates are judged on the whole mode, refresh rate and format included, so a table
        // size already listed at another rate is added again at the desktop's rate.
        if (std::find(modes.begin(), modes.end(), mode) == modes.end())
            modes.push_back(mode);
    };
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode m;
        // Modes SDL cannot read or that have no size are skipped.
        if (SDL_GetDisplayMode(int(adapter), i, &m) != 0 || m.w <= 0 || m.h <= 0)
            continue;
        // An unknown refresh rate, which SDL gives as 0 or less, becomes 0.
        add({uint32_t(m.w), uint32_t(m.h), uint32_t(std::max(m.refresh_rate, 0)), format});
    }
    // Without the desktop mode there is no bound for the scaled sizes, so only the display's own
    // modes are returned.
    if (!haveDesktop)
        return modes;
    // A 1920x1080 desktop gains every table size up to 1920x1080 but not 1920x1200 or larger,
    // since both sides must fit.
    for (const auto& [w, h] : kScaledModeSizes)
        if (w <= desktop.w && h <= desktop.h)
            add({uint32_t(w), uint32_t(h), uint32_t(std::max(desktop.refresh_rate, 0)), format});
    return modes;
}

uint32_t GlSystem::GetAdapterModeCount(uint32_t adapter, GfxFormat format)
{
    return static_cast<uint32_t>(Modes(adapter, format).size());
}

GfxResult GlSystem::EnumAdapterModes(uint32_t adapter, GfxFormat format, uint32_t mode,
                                     GfxDisplayMode& out)
{
    std::vector<GfxDisplayMode> modes = Modes(adapter, format);
    // The index is into the freshly built list; out is left untouched on failure.
    if (mode >= modes.size())
        return GFX_ERR_INVALIDCALL;
    out = modes[mode];
    return GFX_OK;
}

GfxResult GlSystem::GetAdapterDisplayMode(uint32_t adapter, GfxDisplayMode& out)
{
    SDL_DisplayMode m;
    if (adapter >= GetAdapterCount() || SDL_GetDesktopDisplayMode(int(adapter), &m) != 0)
        return GFX_ERR_INVALIDCALL;
    // Negative SDL values become 0 rather than wrapping to huge unsigned sizes.
    out = {uint32_t(std::max(m.w, 0)), uint32_t(std::max(m.h, 0)),
           uint32_t(std::max(m.refresh_rate, 0)), DesktopFormat(m)};
    return GFX_OK;
}

GfxResult GlSystem::GetDeviceCaps(uint32_t adapter, GfxDeviceType type, GfxCaps& caps)
{
    if (adapter >= GetAdapterCount())
        return GFX_ERR_INVALIDCALL;
    if (type != GfxDeviceType::Hal)
        return GFX_ERR_NOTAVAILABLE;
    // Zeroing first leaves every capability not named below as absent.
    caps = {};
    caps.adapterOrdinal = adapter;
    caps.deviceType = type;
    caps.caps2 = GFX_CAPS2_DYNAMICTEXTURES;
    // Hardware transform and lighting, hardware rasterisation, textures in video memory,
    // draw-primitives-2 and its extension.
    caps.devCaps = GFX_DEVCAPS_HWTRANSFORMANDLIGHT | 0x80000 | 0x200 | 0x2000 | 0x8000;
    // Z mask, no/clockwise/counter-clockwise culling, colour write enable, blend operations,
    // separate alpha blending.
    caps.primitiveMiscCaps = 0x2 | 0x10 | 0x20 | 0x40 | 0x80 | 0x800 | 0x20000;
    // Dither, z test, vertex fog, mipmap bias, scissor test.
    caps.rasterCaps = 0x1 | 0x10 | 0x80 | 0x2000 | 0x1000000;
    caps.alphaCmpCaps = 0xFF; // every comparison
    // Perspective, alpha, mipmaps; any size, so neither power-of-two nor square-only.
    caps.textureCaps = 0x1 | 0x4 | 0x4000;
    // Wrap, mirror, clamp, border, independent u/v, mirror once.
    caps.textureAddressCaps = 0x3F;
    // Point and linear minification and magnification.
    caps.stretchRectFilterCaps = 0x100 | 0x200 | 0x1000000 | 0x2000000;
    // Eight texture coordinate sets, elements not stripped.
    caps.fvfCaps = 8 | 0x80000;
    caps.presentationIntervals = GFX_PRESENT_INTERVAL_ONE | GFX_PRESENT_INTERVAL_IMMEDIATE;
    caps.maxTextureWidth = probe.maxTextureSize;
    caps.maxTextureHeight = probe.maxTextureSize;
    // A probe reporting 0 units still gives 1, and more than 8 is capped at 8: 16 gives 8.
    caps.maxSimultaneousTextures =
        std::min<uint32_t>(std::max<uint32_t>(probe.maxTextureUnits, 1), 8);
    caps.maxPrimitiveCount = 0xFFFFF;
    // Shader versions stay 0 below GL 2, including when the version string could not be parsed.
    if (probe.majorVersion >= 2)
    {
        caps.vertexShaderVersion = GfxVertexShaderVersion(2, 0);
        caps.pixelShaderVersion = GfxPixelShaderVersion(2, 0);
    }
    return GFX_OK;
}

GfxResult GlSystem::CheckDeviceType(uint32_t adapter, GfxDeviceType type, GfxFormat adapterFormat,
                                    GfxFormat backBufferFormat, bool windowed)
{
    // A bad index gives INVALIDCALL; a wrong type or format gives NOTAVAILABLE.
    if (adapter >= GetAdapterCount())
        return GFX_ERR_INVALIDCALL;
    if (!ValidAdapter(adapter, type) || !IsAdapterFormat(adapter, adapterFormat) ||
        !IsBackBufferFormat(backBufferFormat))
        return GFX_ERR_NOTAVAILABLE;
    GfxDisplayMode desktop;
    // A windowed device shares the desktop, so it runs on the desktop's format.
    if (windowed &&
        (GfxFailed(GetAdapterDisplayMode(adapter, desktop)) || desktop.format != adapterFormat))
        return GFX_ERR_NOTAVAILABLE;
    return GFX_OK;
}

GfxResult GlSystem::CheckDeviceFormat(uint32_t adapter, GfxDeviceType type, GfxFormat adapterFormat,
                                      uint32_t usage, GfxResourceType resourceType,
                                      GfxFormat checkFormat)
{
    if (adapter >= GetAdapterCount())
        return GFX_ERR_INVALIDCALL;
    if (!ValidAdapter(adapter, type) || !IsAdapterFormat(adapter, adapterFormat))
        return GFX_ERR_NOTAVAILABLE;
    const uint32_t known = GFX_USAGE_RENDERTARGET | GFX_USAGE_DEPTHSTENCIL | GFX_USAGE_DYNAMIC |
                           GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING | GFX_USAGE_QUERY_WRAPANDMIP;
    // Any usage bit outside the known set refuses the check outright.
    if (usage & ~known)
        return GFX_ERR_NOTAVAILABLE;
    // Depth usage is decided before the resource type is looked at: a depth format with no other
    // usage bit passes for any resource type.
    if (usage & GFX_USAGE_DEPTHSTENCIL)
        return IsDepthFormat(checkFormat) && !(usage & ~GFX_USAGE_DEPTHSTENCIL)
                   ? GFX_OK
                   : GFX_ERR_NOTAVAILABLE;
    // Render targets and the blending query need a 32-bit colour format even where textures would
    // allow others.
    if ((usage & (GFX_USAGE_RENDERTARGET | GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING)) &&
        !IsBackBufferFormat(checkFormat))
        return GFX_ERR_NOTAVAILABLE;
    if (resourceType != GfxResourceType::Texture && resourceType != GfxResourceType::Surface &&
        resourceType != GfxResourceType::CubeTexture)
        return GFX_ERR_NOTAVAILABLE;
    // Cube textures may not be render targets.
    if (resourceType == GfxResourceType::CubeTexture && (usage & GFX_USAGE_RENDERTARGET))
        return GFX_ERR_NOTAVAILABLE;
    // A depth format reaching this point without depth usage fails here.
    return IsTextureFormat(checkFormat) ? GFX_OK : GFX_ERR_NOTAVAILABLE;
}

GfxResult GlSystem::CheckDepthStencilMatch(uint32_t adapter, GfxDeviceType type,
                                           GfxFormat adapterFormat, GfxFormat renderTargetFormat,
                                           GfxFormat depthStencilFormat)
{
    if (adapter >= GetAdapterCount())
        return GFX_ERR_INVALIDCALL;
    // Any 32-bit target pairs with any of the three depth formats; sizes and sample counts are not
    // compared.
    if (!ValidAdapter(adapter, type) || !IsAdapterFormat(adapter, adapterFormat) ||
        !IsBackBufferFormat(renderTargetFormat) || !IsDepthFormat(depthStencilFormat))
        return GFX_ERR_NOTAVAILABLE;
    return GFX_OK;
}

GfxResult GlSystem::CheckDeviceMultiSampleType(uint32_t adapter, GfxDeviceType type,
                                               GfxFormat surfaceFormat, bool windowed,
                                               GfxMultiSampleType multiSample,
                                               uint32_t* qualityLevels)
{
    (void)windowed;
    // Zeroed first, so every failure reports no quality levels; success reports exactly 1.
    if (qualityLevels)
        *qualityLevels = 0;
    if (adapter >= GetAdapterCount())
        return GFX_ERR_INVALIDCALL;
    if (!ValidAdapter(adapter, type) ||
        !(IsBackBufferFormat(surfaceFormat) || IsDepthFormat(surfaceFormat)))
        return GFX_ERR_NOTAVAILABLE;
    // The requested type's value is matched against the probed counts: with counts {2, 4, 8}, a
    // request for 6 is refused. The windowed flag plays no part.
    bool ok = multiSample == GFX_MULTISAMPLE_NONE ||
              std::find(probe.exactSampleCounts.begin(), probe.exactSampleCounts.end(),
                        multiSample) != probe.exactSampleCounts.end();
    if (!ok)
        return GFX_ERR_NOTAVAILABLE;
    if (qualityLevels)
        *qualityLevels = 1;
    return GFX_OK;
}

int32_t GlSystem::GetAdapterMonitor(uint32_t adapter)
{
    // The monitor number is the adapter index itself, and -1 outside the range.
    return adapter < GetAdapterCount() ? int32_t(adapter) : -1;
}

GfxResult GlSystem::CreateDevice(uint32_t adapter, GfxDeviceType type, GfxWindow focusWindow,
                                 uint32_t behaviorFlags, GfxPresentParameters& params,
                                 std::unique_ptr<GfxDevice>& device)
{
    // Cleared first, so every failure path leaves the caller with no device.
    device.reset();
    // Injected faults are consulted before any check, so a test can fail creation even with valid
    // arguments.
    GfxResult injected = faults.OnCreate();
    if (GfxFailed(injected))
        return injected;
    if (!ValidAdapter(adapter, type))
        return adapter >= GetAdapterCount() ? GFX_ERR_INVALIDCALL : GFX_ERR_NOTAVAILABLE;
    GfxCaps caps;
    // The caps are filled only to check the behaviour flags against them; after ValidAdapter has
    // passed, this call cannot fail.
    GetDeviceCaps(adapter, type, caps);
    GfxResult flagsOk = GfxCheckBehaviorFlags(behaviorFlags, caps);
    if (GfxFailed(flagsOk))
        return flagsOk;
    // The device window in the parameters wins over the focus window; the focus window is used
    // only when that is null.
    GfxWindow window = params.deviceWindow ? params.deviceWindow : focusWindow;
    if (!window)
    {
        PlatLog("Graphics device creation refused: no window");
        return GFX_ERR_INVALIDCALL;
    }
    return GlDevice::Create(*this, adapter, window, behaviorFlags, params, device);
}

GfxFaults& GlSystem::Faults()
{
    // A reference to the member that CreateDevice consults, so faults armed through it affect
    // later device creation.
    return faults;
}

} // namespace TS50
