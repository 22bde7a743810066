#pragma once

// The abstract picture: every image the engine draws is a texture asset that knows its size,
// draws as a quad through the renderer, and can be locked, copied, cleared and saved. Names
// are virtual file names with optional "?" options ("hall?noalpha,mipmap").

#include "core/files/TAsset.h"
#include "core/platform/TString.h"
#include "core/render/TDrawSpec.h"

#include <cstdint>
#include <memory>

namespace TS50
{

// Kinds of texture made in memory (TTexture::Create).
constexpr int32_t kTexturePlain = 0;
constexpr int32_t kTextureRenderTarget = 1;
constexpr int32_t kTextureDynamic = 2;
constexpr int32_t kTextureSlow = 3;
constexpr int32_t kTextureKeepPixels = 4;
constexpr int32_t kTextureKeepPixelsDynamic = 5;

// Lock modes.
constexpr int32_t kLockReadWrite = 0;
constexpr int32_t kLockReadOnly = 1;
constexpr int32_t kLockWriteDiscard = 2;

class TTexture : public TAsset
{
public:
    static TClassId ClassId();

    const char* GetClassName() const override { return "TTexture"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    ~TTexture() override = default;
    void OnDeviceLost() override {}
    void OnDeviceReset() override {}

    virtual void Draw(const TDrawSpec& spec) = 0;
    // Only in 2D mode; rotation in radians.
    virtual void DrawAt(float x, float y, float alpha = 1.0f, float scale = 1.0f,
                        float rotation = 0.0f, int32_t flags = 0);
    // Copies source (null = the whole image) so that its top-left lands at (x, y) in target,
    // which must be a surface texture.
    virtual bool CopyPixels(int32_t x, int32_t y, const TRect* source,
                            const std::shared_ptr<TTexture>& target) = 0;
    // 32-bit pixels (0xAARRGGBB); pitch in pixels. Mode: kLockReadWrite, kLockReadOnly,
    // kLockWriteDiscard.
    virtual bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() const { return false; }
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual TString GetName() const = 0;
    // A system-memory pixel source that is never drawn.
    virtual bool IsSlow() = 0;
    virtual bool IsRenderTarget() const = 0;
    virtual bool HasAlpha() = 0;
    // Every pixel becomes transparent black.
    virtual void Clear() = 0;
    // PNG or JPEG by the file name; quality applies to JPEG.
    virtual bool Save(const TString& fileName, float quality) = 0;
    // The quad of a draw: corners in drawing order and, when uv is not null, the image's
    // texture coordinates (top-left, bottom-right) before any padding window is applied.
    virtual void GetVertices(const TDrawSpec& spec, TVec2 corners[4], TVec2 uv[2]);
    // Stored turned by 90 degrees inside a parent texture.
    virtual bool IsRotated() const { return false; }
    // Must not be turned when packed into an atlas.
    virtual bool IsNoRotate() const { return false; }
    // The window (u, v, du, dv) of the device texture the image covers; false when the image
    // fills it all.
    virtual bool GetUVRect(float uv[4], bool* rotated) const = 0;

    // The texture registered under the name, else a new surface texture loading from it.
    static std::shared_ptr<TTexture> Get(const TString& name);
    static std::shared_ptr<TTexture> GetWithMask(const TString& name, const TString& mask);
    // A cleared texture made in memory, registered under its address; empty on failure.
    static std::shared_ptr<TTexture> Create(int32_t width, int32_t height, bool alpha,
                                            int32_t kind = kTexturePlain);
    // Makes every flip behave as kDrawFlipByUV for the rest of the process.
    static void SetNoFlipCenter();
    static bool IsNoFlipCenter();
    // The largest width or height a drawable texture may have (2048 until set).
    static int32_t GetMaxTextureSize();
    static void SetMaxTextureSize(int32_t size);
};

// The asset as a texture, or empty.
std::shared_ptr<TTexture> AsTexture(const std::shared_ptr<TAsset>& asset);

// The image file a texture name stands for, options kept ("hall?alpha" gives
// "hall.jpg?alpha"); empty when there is none.
TString ResolveTextureName(const TString& name);

} // namespace TS50
