#pragma once

// The device texture behind a surface texture: level 0 holds the image, padded to the
// device's size rules; an optional system-memory copy restores it after a lost device; a
// staging buffer stands in during locks of formats other than 32-bit ARGB; render targets
// read back through an off-screen surface. Every device operation runs under the renderer
// mutex and is refused on the loader thread while the loader is paused.

#include "core/render/TTextureData.h"
#include "os/gfx/GfxDevice.h"
#include "os/gfx/GfxSystem.h"

#include <memory>
#include <vector>

namespace TS50
{

class TMutex;
struct TTextureOptions;

class TDxTextureData : public TTextureData
{
public:
    // Flags.
    static constexpr uint8_t kUVScaled = 0x01;
    static constexpr uint8_t kRenderTarget = 0x02;
    static constexpr uint8_t kAlpha = 0x04;
    static constexpr uint8_t kAutoAlpha = 0x08;
    static constexpr uint8_t kMipmap = 0x10;
    static constexpr uint8_t kSlow = 0x20;
    static constexpr uint8_t kDynamic = 0x40;
    static constexpr uint8_t kKeepPixels = 0x80;
    // State flags.
    static constexpr uint8_t kCreated = 0x01;
    static constexpr uint8_t kLocked = 0x02;
    static constexpr uint8_t kNoRotate = 0x04;

    TDxTextureData() = default;
    ~TDxTextureData() override;

    void ReleaseDeviceObjects() override;
    void Restore() override;
    bool Upload(int32_t width, int32_t height, const uint32_t* pixels) override;
    bool Create(int32_t width, int32_t height, bool clear) override;
    void CopyRect(int32_t x, int32_t y, const TRect* source,
                  const std::shared_ptr<TTexture>& target) override;
    void Clear() override;
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override;
    void PreLoad() override;

    // Decodes the named image (and mask), applying the name's options, and makes the device
    // texture from it.
    bool LoadFile(const TString& fileName, const TString& mask);
    // The part of the device texture the image covers, after a load or create.
    void ComputeUVWindow();
    bool FillSurface(int32_t width, int32_t height, const uint32_t* pixels);

    // Picks the alpha, render-target and opaque formats for a device; true when all three
    // were found.
    static bool ChooseFormats(GfxSystem* system, uint32_t adapter, GfxDeviceType deviceType,
                              GfxFormat adapterFormat);
    static bool CheckFormat(GfxSystem* system, uint32_t adapter, GfxDeviceType deviceType,
                            GfxFormat adapterFormat, GfxFormat format, uint32_t usage);
    static GfxFormat GetAlphaFormat();
    static GfxFormat GetRenderTargetFormat();
    static GfxFormat GetOpaqueFormat();

    // The device and caps textures are made with: the device layer's, unless a test or tool
    // that has no device layer hands its own in (null goes back to the device layer's).
    static void UseDevice(GfxDevice* device, const GfxCaps* caps);
    static GfxDevice* GetDevice();
    static bool IsDeviceReady();
    static bool RequiresPow2Textures();
    static bool RequiresSquareTextures();
    // The renderer mutex (recursive).
    static TMutex& GetRendererMutex();
    // True on the loader thread while the loader is paused for a device change.
    static bool IsPausedLoaderThread();

    bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on)
    {
        flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag);
    }

    int32_t width = 0;
    int32_t height = 0;
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    std::vector<uint32_t> pixelCopy;
    float u = 0.0f;
    float v = 0.0f;
    float du = 1.0f;
    float dv = 1.0f;
    uint8_t flags = 0;
    uint8_t stateFlags = 0;
    std::shared_ptr<GfxTexture> texture;
    int32_t levelCount = 0;
    std::vector<uint32_t> staging;
    bool readOnlyLock = false;
    std::shared_ptr<GfxSurface> readBack;

private:
    std::shared_ptr<GfxTexture> CreateD3DTexture(int32_t w, int32_t h, GfxFormat format);
    bool LockReadBack(uint32_t** pixels, int32_t* pitch, const GfxSurfaceDesc& desc);
    // A surface of width x height on this device: exact for slow textures, else rounded as
    // the device's caps ask.
    void ComputeSurfaceSize(int32_t w, int32_t h);
    // Steps of LoadFile: the flags a name's options set, and the device's size limit (false
    // when the image is too large and may not be made slow).
    void ApplyOptions(const TTextureOptions& options);
    bool FitsTheDevice(int32_t w, int32_t h);
    // True while the read-back surface stays locked for the caller.
    bool mReadBackLocked = false;
    bool mTextureLocked = false;
};

// Logs a failed device call (and runs the out-of-video-memory hook first when that is the
// cause); returns result.
GfxResult ReportDxFailure(GfxResult result, const char* file, int line);

} // namespace TS50
