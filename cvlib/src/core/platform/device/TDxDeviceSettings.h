// The device settings record every device change takes, the match options of a settings
// search, the device layer's own result codes and its callback types.
#pragma once

#include "os/gfx/GfxDevice.h"
#include "os/gfx/GfxTypes.h"
#include "os/window/PlatDefs.h"

#include <cstdint>

namespace TS50
{

// The device layer's own failures. The numbers are kept because the error report maps them
// to exit codes and messages.
inline constexpr GfxResult kDxErrNoDirect3D = GfxCode(0x80040901);
inline constexpr GfxResult kDxErrNoCompatibleDevices = GfxCode(0x80040902);
inline constexpr GfxResult kDxErrMediaNotFound = GfxCode(0x80040903);
inline constexpr GfxResult kDxErrCreatingDevice = GfxCode(0x80040905);
inline constexpr GfxResult kDxErrResettingDevice = GfxCode(0x80040906);
inline constexpr GfxResult kDxErrCreatingDeviceObjects = GfxCode(0x80040907);
inline constexpr GfxResult kDxErrResettingDeviceObjects = GfxCode(0x80040908);

// Present parameters with every field zero (the defaults of GfxPresentParameters are not).
inline GfxPresentParameters DxZeroPresentParameters()
{
    GfxPresentParameters pp;
    pp.swapEffect = GfxSwapEffect{};
    pp.windowed = false;
    return pp;
}

// What a device change is asked to make. A zero API tag means the graphics system's own
// (the only kind there is).
struct TDxDeviceSettings
{
    int32_t apiTag = 0;
    uint32_t adapterOrdinal = 0;
    GfxDeviceType deviceType{};
    GfxFormat adapterFormat = GfxFormat::Unknown;
    uint32_t behaviorFlags = 0;
    GfxPresentParameters pp = DxZeroPresentParameters();

    bool operator==(const TDxDeviceSettings&) const = default;
};

// How a settings search treats each part of the wished settings.
enum TDxMatchType : int32_t
{
    kDxMatchIgnore = 0,   // choose a default
    kDxMatchPreserve = 1, // must equal the input
    kDxMatchClosest = 2,  // prefer the input, accept the nearest
};

struct TDxMatchOptions
{
    TDxMatchType api = kDxMatchIgnore;
    TDxMatchType adapterOrdinal = kDxMatchIgnore;
    TDxMatchType output = kDxMatchIgnore; // no effect on this graphics system
    TDxMatchType deviceType = kDxMatchIgnore;
    TDxMatchType windowed = kDxMatchIgnore;
    TDxMatchType adapterFormat = kDxMatchIgnore;
    TDxMatchType vertexProcessing = kDxMatchIgnore;
    TDxMatchType resolution = kDxMatchIgnore;
    TDxMatchType backBufferFormat = kDxMatchIgnore;
    TDxMatchType backBufferCount = kDxMatchIgnore;
    TDxMatchType multiSample = kDxMatchIgnore;
    TDxMatchType swapEffect = kDxMatchIgnore;
    TDxMatchType depthFormat = kDxMatchIgnore;
    TDxMatchType stencilFormat = kDxMatchIgnore;
    TDxMatchType presentFlags = kDxMatchIgnore;
    TDxMatchType refreshRate = kDxMatchIgnore;
    TDxMatchType presentInterval = kDxMatchIgnore;

    // Every part set to one match type.
    static TDxMatchOptions All(TDxMatchType type)
    {
        return {type, type, type, type, type, type, type, type, type,
                type, type, type, type, type, type, type, type};
    }
};

// The engine's callbacks. Each setter stores the function with a context that is passed
// back as the last argument.
using TDxIsDeviceAcceptableCallback = bool (*)(const GfxCaps* caps, GfxFormat adapterFormat,
                                               GfxFormat backBufferFormat, bool windowed,
                                               void* context);
using TDxModifyDeviceSettingsCallback = bool (*)(TDxDeviceSettings* settings, void* context);
using TDxDeviceCreatedCallback = GfxResult (*)(GfxDevice* device,
                                               const GfxSurfaceDesc* backBufferDesc, void* context);
using TDxDeviceResetCallback = GfxResult (*)(GfxDevice* device,
                                             const GfxSurfaceDesc* backBufferDesc, void* context);
using TDxDeviceLostCallback = void (*)(void* context);
using TDxDeviceDestroyedCallback = void (*)(void* context);
using TDxFrameMoveCallback = void (*)(double time, float elapsed, void* context);
using TDxFrameRenderCallback = void (*)(GfxDevice* device, double time, float elapsed,
                                        void* context);
using TDxMessageCallback = LRESULT (*)(PlatWindow window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, bool* noFurtherProcessing, void* context);

// Hooks into the platform object above this layer, registered by it: the routine run before
// every message is taken from the queue, and the notification that the device was found lost.
using TDxPerPassHook = void (*)(void* context);
using TDxDeviceLostNotification = void (*)();

} // namespace TS50
