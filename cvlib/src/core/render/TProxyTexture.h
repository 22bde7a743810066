#pragma once

// A sub-rectangle of a surface texture (an atlas page or an animation sheet), possibly stored
// turned by 90 degrees. Proxies of one parent draw in one batch.

#include "core/render/TTexture.h"

namespace TS50
{

class TProxyTexture : public TTexture
{
public:
    static TClassId ClassId();

    const char* GetClassName() const override { return "TProxyTexture"; }
    bool IsKindOf(TClassId id) const override;

    void Draw(const TDrawSpec& spec) override;
    bool CopyPixels(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) override
    {
        return false;
    }
    bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
    void Unlock() override {}
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    TString GetName() const override { return mName; }
    bool IsSlow() override;
    bool IsRenderTarget() const override;
    bool HasAlpha() override;
    void Clear() override {}
    bool Save(const TString&, float) override { return false; }
    void GetVertices(const TDrawSpec& spec, TVec2 corners[4], TVec2 uv[2]) override;
    bool IsRotated() const override { return mRotated; }
    bool IsNoRotate() const override { return mNoRotate; }
    bool GetUVRect(float uv[4], bool* rotated) const override;
    virtual void GetSurfaceSize(int32_t* width, int32_t* height);
    virtual void OnTextureReady() {}

    // rect is in the parent's pixels (exclusive right and bottom); registered under the name.
    static std::shared_ptr<TProxyTexture> Create(const TString& name, const TRect& rect,
                                                 const std::shared_ptr<TTexture>& parent,
                                                 bool rotated);
    static std::shared_ptr<TTexture> Find(const TString& name);

    const std::shared_ptr<TTexture>& GetParent() const { return mParent; }
    const TRect& GetPixelRect() const { return mRect; }

private:
    std::shared_ptr<TTexture> mParent;
    float mUV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    TRect mRect{0, 0, 0, 0};
    bool mRotated = false;
    bool mNoRotate = false;
    TString mName;
};

std::shared_ptr<TProxyTexture> AsProxyTexture(const std::shared_ptr<TAsset>& asset);

} // namespace TS50
