// What each adapter of the graphics system can do, and the search that turns wished device
// settings into settings the hardware supports.
//
// The enumeration is built once per process: display modes, device types, and the
// combinations of adapter format, back-buffer format and windowed mode that the engine's
// acceptable-callback takes. Every later search only walks these lists.
#pragma once

#include "core/platform/device/TDxDeviceSettings.h"
#include "os/gfx/GfxSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace TS50
{

struct TDxAdapterInfo;
struct TDxDeviceInfo;

struct TDxMultiSample
{
    GfxMultiSampleType type = GFX_MULTISAMPLE_NONE;
    uint32_t qualityLevels = 0;
};

struct TDxDepthMultiSampleConflict
{
    GfxFormat depthStencilFormat = GfxFormat::Unknown;
    GfxMultiSampleType multiSampleType = GFX_MULTISAMPLE_NONE;
};

struct TDxDeviceCombo
{
    uint32_t adapterOrdinal = 0;
    GfxDeviceType deviceType = GfxDeviceType::Hal;
    GfxFormat adapterFormat = GfxFormat::Unknown;
    GfxFormat backBufferFormat = GfxFormat::Unknown;
    bool windowed = false;
    std::vector<GfxFormat> depthStencilFormats;
    std::vector<TDxMultiSample> multiSamples;
    std::vector<TDxDepthMultiSampleConflict> conflicts;
    std::vector<uint32_t> presentIntervals;
    const TDxAdapterInfo* adapterInfo = nullptr;
    const TDxDeviceInfo* deviceInfo = nullptr;
};

struct TDxDeviceInfo
{
    uint32_t adapterOrdinal = 0;
    GfxDeviceType deviceType = GfxDeviceType::Hal;
    GfxCaps caps;
    std::vector<std::unique_ptr<TDxDeviceCombo>> combos;
};

struct TDxAdapterInfo
{
    uint32_t adapterOrdinal = 0;
    GfxAdapterIdentifier identifier;
    std::vector<GfxDisplayMode> displayModes; // sorted by width, height, format, refresh
    std::vector<std::unique_ptr<TDxDeviceInfo>> deviceInfos;
    std::u16string uniqueDescription; // at most 256 units
};

class TDxEnumeration
{
public:
    // Limits of the display modes and multisample qualities taken in.
    uint32_t minWidth = 640;
    uint32_t minHeight = 480;
    uint32_t maxWidth = UINT32_MAX;
    uint32_t maxHeight = UINT32_MAX;
    uint32_t minRefreshRate = 0;
    uint32_t maxRefreshRate = UINT32_MAX;
    uint32_t maxMultiSampleQuality = 0xFFFF;
    bool requirePostPixelShaderBlending = true;

    // Builds the lists. The focus window hosts the test devices made for the software and
    // reference device types. E_OUTOFMEMORY ends it early; check calls that fail only drop
    // the item they test.
    GfxResult Enumerate(GfxSystem& system, GfxWindow focusWindow,
                        TDxIsDeviceAcceptableCallback acceptable, void* acceptableContext);

    const std::vector<std::unique_ptr<TDxAdapterInfo>>& Adapters() const { return adapters; }
    const TDxAdapterInfo* GetAdapterInfo(uint32_t adapterOrdinal) const;
    const TDxDeviceInfo* GetDeviceInfo(uint32_t adapterOrdinal, GfxDeviceType type) const;

private:
    void EnumerateDevices(GfxSystem& system, TDxAdapterInfo& adapter,
                          const std::vector<GfxFormat>& adapterFormats, GfxWindow focusWindow,
                          TDxIsDeviceAcceptableCallback acceptable, void* acceptableContext);
    void EnumerateCombos(GfxSystem& system, TDxAdapterInfo& adapter, TDxDeviceInfo& device,
                         const std::vector<GfxFormat>& adapterFormats,
                         TDxIsDeviceAcceptableCallback acceptable, void* acceptableContext);
    void BuildComboLists(GfxSystem& system, TDxDeviceCombo& combo, const GfxCaps& caps);

    std::vector<std::unique_ptr<TDxAdapterInfo>> adapters;
};

// Bits of a format: colour bits per channel, depth bits, stencil bits (0 for others).
uint32_t DxColorChannelBits(GfxFormat format);
uint32_t DxDepthBits(GfxFormat format);
uint32_t DxStencilBits(GfxFormat format);

// Where the chosen settings should present: the windowed and the full-screen device window.
struct TDxDeviceWindows
{
    GfxWindow windowed = nullptr;
    GfxWindow fullScreen = nullptr;
};

// The search on a built enumeration: GFX_OK, GFX_E_INVALIDARG for a null output, or
// kDxErrNoCompatibleDevices when no combination qualifies. Null options mean ignore all.
GfxResult DxFindValidDeviceSettingsIn(GfxSystem& system, const TDxEnumeration& enumeration,
                                      TDxDeviceSettings* out, const TDxDeviceSettings* in,
                                      const TDxMatchOptions* options,
                                      const TDxDeviceWindows& windows);

// The process's enumeration, built on first use (and again with force) with the state's
// acceptable-callback; null when the graphics system cannot be made.
TDxEnumeration* DxGetEnumeration(bool force = false);

// The search on the process's enumeration; kDxErrNoDirect3D without a graphics system.
GfxResult DxFindValidDeviceSettings(TDxDeviceSettings* out, const TDxDeviceSettings* in,
                                    const TDxMatchOptions* options);

// The enumeration's record of the current settings' adapter, or null.
const TDxAdapterInfo* DxGetCurrentAdapterInfo();

} // namespace TS50
