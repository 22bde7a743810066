// Values and records shared by every graphics system and device of the OS layer.
//
// The layer is shaped after the Direct3D 9 object and device the engine was designed
// against. Result codes and format ids keep the Direct3D numbers because the engine's log
// lines and tables print and compare them; every name here is our own.
#pragma once

#include "os/window/PlatDefs.h"

#include <cstdint>
#include <string>

namespace TS50
{

// ---------------------------------------------------------------------------------------------
// Result codes (negative means failure)

using GfxResult = int32_t;

inline constexpr GfxResult GfxCode(uint32_t bits)
{
    return static_cast<GfxResult>(bits);
}

inline constexpr GfxResult GFX_OK = 0;
inline constexpr GfxResult GFX_FALSE = 1;
inline constexpr GfxResult GFX_E_FAIL = GfxCode(0x80004005);
inline constexpr GfxResult GFX_E_ABORT = GfxCode(0x80004004);
inline constexpr GfxResult GFX_E_INVALIDARG = GfxCode(0x80070057);
inline constexpr GfxResult GFX_E_OUTOFMEMORY = GfxCode(0x8007000E);
inline constexpr GfxResult GFX_ERR_DEVICELOST = GfxCode(0x88760868);
inline constexpr GfxResult GFX_ERR_DEVICENOTRESET = GfxCode(0x88760869);
inline constexpr GfxResult GFX_ERR_NOTAVAILABLE = GfxCode(0x8876086A);
inline constexpr GfxResult GFX_ERR_INVALIDCALL = GfxCode(0x8876086C);
inline constexpr GfxResult GFX_ERR_DRIVERINTERNALERROR = GfxCode(0x88760827);
inline constexpr GfxResult GFX_ERR_OUTOFVIDEOMEMORY = GfxCode(0x8876017C);

inline constexpr bool GfxSucceeded(GfxResult r)
{
    return r >= 0;
}
inline constexpr bool GfxFailed(GfxResult r)
{
    return r < 0;
}

// Win32 error code wrapped as a result, as the engine's error paths expect.
inline constexpr GfxResult GfxResultFromWin32(uint32_t error)
{
    return error == 0 ? GFX_OK : GfxCode((error & 0xFFFFu) | 0x80070000u);
}

// The code's name ("GFX_ERR_DEVICELOST" style), or "unknown".
const char* GfxResultName(GfxResult r);

// ---------------------------------------------------------------------------------------------
// Formats, device types and the other enumerations

enum class GfxFormat : uint32_t
{
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    R3G3B2 = 27,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A2B10G10R10 = 31,
    A8B8G8R8 = 32,
    A2R10G10B10 = 35,
    A16B16G16R16 = 36,
    D16Lockable = 70,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
    D32FLockable = 82,
    D24FS8 = 83,
};

const char* GfxFormatName(GfxFormat format);

enum class GfxDeviceType : uint32_t
{
    Hal = 1,
    Ref = 2,
    Sw = 3,
};

// Multisample types are sample counts 0 (none) and 2..16; 1 is the non-maskable type.
using GfxMultiSampleType = uint32_t;
inline constexpr GfxMultiSampleType GFX_MULTISAMPLE_NONE = 0;
inline constexpr GfxMultiSampleType GFX_MULTISAMPLE_NONMASKABLE = 1;
inline constexpr GfxMultiSampleType GFX_MULTISAMPLE_MAX = 16;

enum class GfxSwapEffect : uint32_t
{
    Discard = 1,
    Flip = 2,
    Copy = 3,
};

enum class GfxResourceType : uint32_t
{
    Surface = 1,
    Volume = 2,
    Texture = 3,
    VolumeTexture = 4,
    CubeTexture = 5,
    VertexBuffer = 6,
    IndexBuffer = 7,
};

enum class GfxPool : uint32_t
{
    Default = 0,
    Managed = 1,
    SystemMem = 2,
    Scratch = 3,
};

// Behaviour flags of device creation.
inline constexpr uint32_t GFX_CREATE_FPU_PRESERVE = 0x02;
inline constexpr uint32_t GFX_CREATE_MULTITHREADED = 0x04;
inline constexpr uint32_t GFX_CREATE_PUREDEVICE = 0x10;
inline constexpr uint32_t GFX_CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr uint32_t GFX_CREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr uint32_t GFX_CREATE_MIXED_VERTEXPROCESSING = 0x80;

// Present flags.
inline constexpr uint32_t GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
inline constexpr uint32_t GFX_PRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x2;

// Presentation intervals (also the bits of GfxCaps::presentationIntervals).
inline constexpr uint32_t GFX_PRESENT_INTERVAL_DEFAULT = 0x0;
inline constexpr uint32_t GFX_PRESENT_INTERVAL_ONE = 0x1;
inline constexpr uint32_t GFX_PRESENT_INTERVAL_TWO = 0x2;
inline constexpr uint32_t GFX_PRESENT_INTERVAL_THREE = 0x4;
inline constexpr uint32_t GFX_PRESENT_INTERVAL_FOUR = 0x8;
inline constexpr uint32_t GFX_PRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// Resource usages, also the queries of CheckDeviceFormat.
inline constexpr uint32_t GFX_USAGE_RENDERTARGET = 0x1;
inline constexpr uint32_t GFX_USAGE_DEPTHSTENCIL = 0x2;
inline constexpr uint32_t GFX_USAGE_DYNAMIC = 0x200;
inline constexpr uint32_t GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x80000;
inline constexpr uint32_t GFX_USAGE_QUERY_WRAPANDMIP = 0x200000;

// Clear targets.
inline constexpr uint32_t GFX_CLEAR_TARGET = 0x1;
inline constexpr uint32_t GFX_CLEAR_ZBUFFER = 0x2;
inline constexpr uint32_t GFX_CLEAR_STENCIL = 0x4;

// Capability bits the engine tests.
inline constexpr uint32_t GFX_PCMPCAPS_NEVER = 0x01;
inline constexpr uint32_t GFX_PCMPCAPS_LESS = 0x02;
inline constexpr uint32_t GFX_PCMPCAPS_EQUAL = 0x04;
inline constexpr uint32_t GFX_PCMPCAPS_LESSEQUAL = 0x08;
inline constexpr uint32_t GFX_PCMPCAPS_GREATER = 0x10;
inline constexpr uint32_t GFX_PCMPCAPS_NOTEQUAL = 0x20;
inline constexpr uint32_t GFX_PCMPCAPS_GREATEREQUAL = 0x40;
inline constexpr uint32_t GFX_PCMPCAPS_ALWAYS = 0x80;
inline constexpr uint32_t GFX_CAPS2_DYNAMICTEXTURES = 0x20000000;
inline constexpr uint32_t GFX_DEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
inline constexpr uint32_t GFX_PTEXTURECAPS_POW2 = 0x2;
inline constexpr uint32_t GFX_PTEXTURECAPS_SQUAREONLY = 0x20;
inline constexpr uint32_t GFX_PTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;

inline constexpr uint32_t GfxPixelShaderVersion(uint32_t major, uint32_t minor)
{
    return 0xFFFF0000u | (major << 8) | minor;
}
inline constexpr uint32_t GfxVertexShaderVersion(uint32_t major, uint32_t minor)
{
    return 0xFFFE0000u | (major << 8) | minor;
}

// ---------------------------------------------------------------------------------------------
// Records

struct GfxAdapterIdentifier
{
    std::string driver;
    std::string description;
    std::string deviceName;
};

struct GfxDisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    GfxFormat format = GfxFormat::Unknown;

    bool operator==(const GfxDisplayMode&) const = default;
};

struct GfxCaps
{
    uint32_t adapterOrdinal = 0;
    GfxDeviceType deviceType = GfxDeviceType::Hal;
    uint32_t caps2 = 0;
    uint32_t devCaps = 0;
    uint32_t primitiveMiscCaps = 0;
    uint32_t rasterCaps = 0;
    uint32_t alphaCmpCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t textureAddressCaps = 0;
    uint32_t stretchRectFilterCaps = 0;
    uint32_t fvfCaps = 0;
    uint32_t presentationIntervals = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxPrimitiveCount = 0;
    uint32_t vertexShaderVersion = 0;
    uint32_t pixelShaderVersion = 0;

    bool operator==(const GfxCaps&) const = default;
};

// The window a device presents into: a window of the window layer.
using GfxWindow = PlatWindow;

struct GfxPresentParameters
{
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    GfxFormat backBufferFormat = GfxFormat::Unknown;
    uint32_t backBufferCount = 0;
    GfxMultiSampleType multiSampleType = GFX_MULTISAMPLE_NONE;
    uint32_t multiSampleQuality = 0;
    GfxSwapEffect swapEffect = GfxSwapEffect::Discard;
    GfxWindow deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    GfxFormat autoDepthStencilFormat = GfxFormat::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = GFX_PRESENT_INTERVAL_DEFAULT;

    bool operator==(const GfxPresentParameters&) const = default;
};

struct GfxSurfaceDesc
{
    GfxFormat format = GfxFormat::Unknown;
    GfxResourceType type = GfxResourceType::Surface;
    uint32_t usage = 0;
    GfxPool pool = GfxPool::Default;
    GfxMultiSampleType multiSampleType = GFX_MULTISAMPLE_NONE;
    uint32_t multiSampleQuality = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const GfxSurfaceDesc&) const = default;
};

struct GfxViewport
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;

    bool operator==(const GfxViewport&) const = default;
};

struct GfxRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const GfxRect&) const = default;
};

// 32-bit pixels in memory order B, G, R, A (the A8R8G8B8 layout), rows pitch bytes apart.
struct GfxImageView
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    const uint8_t* pixels = nullptr;
};

// Where a back buffer of bbWidth x bbHeight lands in a drawable of drawWidth x drawHeight
// when scaled to fit with kept aspect (the rest are black bars). An empty size gives an
// empty rectangle.
GfxRect GfxFitKeepAspect(uint32_t bbWidth, uint32_t bbHeight, uint32_t drawWidth,
                         uint32_t drawHeight);

} // namespace TS50
