#pragma once

// A texture made of frames, each a rectangle of one source image shown through its own frame
// texture (a proxy over the image, or over an atlas page). One frame is current; size, drawing
// and pixel access act on it. It also owns the named timelines of its animation file.

#include "core/render/TAnimatedTextureData.h"
#include "core/render/TTexture.h"

#include <memory>

namespace TS50
{

class TAnimatedTexture : public TTexture
{
public:
    static TClassId ClassId();

    explicit TAnimatedTexture(const TString& name);
    ~TAnimatedTexture() override;

    const char* GetClassName() const override { return "TAnimatedTexture"; }
    bool IsKindOf(TClassId id) const override;
    bool Load() override;

    void Draw(const TDrawSpec& spec) override;
    void DrawAt(float x, float y, float alpha = 1.0f, float scale = 1.0f, float rotation = 0.0f,
                int32_t flags = 0) override;
    bool CopyPixels(int32_t x, int32_t y, const TRect* source,
                    const std::shared_ptr<TTexture>& target) override;
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t mode) override;
    void Unlock() override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    TString GetName() const override { return mData->assetName; }
    bool IsSlow() override;
    bool IsRenderTarget() const override;
    bool HasAlpha() override;
    void Clear() override;
    bool Save(const TString& fileName, float quality) override;
    bool IsRotated() const override;
    bool IsNoRotate() const override { return mData->noRotate; }
    bool GetUVRect(float[4], bool*) const override { return false; }

    // Empty when the animation file, or a "mask=" image, cannot be found.
    static std::shared_ptr<TAnimatedTexture> Get(const TString& name, bool loadNow);
    // Registers the new texture and, unless its options say "proxyload", requests its load.
    static std::shared_ptr<TAnimatedTexture> Create(const TString& name, bool wait);

    int32_t GetFrameCount();
    // -1 .. frameCount-1; other values are ignored.
    void SetCurrentFrame(int32_t index);
    int32_t GetCurrentFrame() const { return mData->currentFrame; }
    // (0, 0) outside the frames.
    void GetFrameRegistration(int32_t index, int32_t* x, int32_t* y);
    TRect GetFrameRect(int32_t index);
    std::shared_ptr<TKeyFramedAnimation> GetAnimation(const TString& name);
    std::shared_ptr<TTexture> GetCurrentFrameTexture();
    // Loads now when not loaded yet (waiting for the loader from other threads).
    void EnsureLoaded();

    TAnimatedTextureData& GetData() { return *mData; }

private:
    bool LoadSourceImage();

    TAnimatedTextureData* mData;
};

std::shared_ptr<TAnimatedTexture> AsAnimatedTexture(const std::shared_ptr<TAsset>& asset);

// Hands the asset manager ".xml" and ".anm" names.
void RegisterAnimatedTextureAssets();

} // namespace TS50
