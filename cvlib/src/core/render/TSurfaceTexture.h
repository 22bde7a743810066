#pragma once

// A texture whose pixels live in one device texture (TDxTextureData), loaded from a PNG, JPEG
// or JPEG-2000 file or made empty in memory.
//
// A texture without alpha drawn at full opacity with the alpha blend is drawn with blending
// off: every pixel comes out the same (source alpha is 1 everywhere), for less work.

#include "core/render/TTexture.h"

namespace TS50
{

class T2dEffect;
class TDxTextureData;

class TSurfaceTexture : public TTexture
{
public:
    static TClassId ClassId();

    TSurfaceTexture();
    ~TSurfaceTexture() override;

    const char* GetClassName() const override { return "TSurfaceTexture"; }
    bool IsKindOf(TClassId id) const override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    bool Load() override;

    void Draw(const TDrawSpec& spec) override;
    bool CopyPixels(int32_t x, int32_t y, const TRect* source,
                    const std::shared_ptr<TTexture>& target) override;
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override;
    bool IsLocked() const override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    TString GetName() const override;
    bool IsSlow() override;
    bool IsRenderTarget() const override;
    bool HasAlpha() override;
    void Clear() override;
    bool Save(const TString& fileName, float quality) override;
    bool IsNoRotate() const override;
    bool GetUVRect(float uv[4], bool* rotated) const override;
    // Width and height of the device texture (the image padded to the device's rules).
    virtual void GetSurfaceSize(int32_t* width, int32_t* height);
    // Runs after a successful load or create.
    virtual void OnTextureReady() {}

    // Empty when the name resolves to no file; waits for the load with wait.
    static std::shared_ptr<TSurfaceTexture> Load(const TString& name, bool wait);
    static std::shared_ptr<TSurfaceTexture> LoadWithMask(const TString& name, const TString& mask,
                                                         bool loadNow);
    static std::shared_ptr<TSurfaceTexture> Create(int32_t width, int32_t height, bool alpha,
                                                   int32_t kind, bool unregistered, bool clear);
    // A new surface texture registered under the name (or its address when the name is
    // empty) unless unregistered.
    static std::shared_ptr<TSurfaceTexture> CreateRegistered(const TString& name,
                                                             bool unregistered);

    // Null only after a failed construction; owned.
    TDxTextureData* GetTextureData() const { return mData; }

private:
    bool IsOpaqueDraw(const T2dEffect& effect, int blend, TColor32 color) const;
    // Loads now when the texture still waits for its load.
    void EnsureLoaded();
    static bool RendererIsDrawing();
    // Fills a rectangle of this render target through the renderer.
    void FillWithTransparent(const TRect& rect);

    TDxTextureData* mData = nullptr;
    TString mRegisteredName;
};

std::shared_ptr<TSurfaceTexture> AsSurfaceTexture(const std::shared_ptr<TAsset>& asset);

} // namespace TS50
