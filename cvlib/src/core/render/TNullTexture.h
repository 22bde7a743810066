#pragma once

// The texture that has no pixels and draws nothing; stands in where an image is optional.

#include "core/render/TTexture.h"

namespace TS50
{

class TNullTexture : public TTexture
{
public:
    static TClassId ClassId();
    // The one process-wide instance; never registered with the asset manager.
    static std::shared_ptr<TNullTexture> Instance();

    const char* GetClassName() const override { return "TNullTexture"; }
    bool IsKindOf(TClassId id) const override;

    void Draw(const TDrawSpec&) override {}
    bool CopyPixels(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) override
    {
        return false;
    }
    bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
    void Unlock() override {}
    int32_t GetWidth() override { return 0; }
    int32_t GetHeight() override { return 0; }
    TString GetName() const override { return TString(); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return false; }
    void Clear() override {}
    bool Save(const TString&, float) override { return false; }
    bool IsNoRotate() const override { return true; }
    bool GetUVRect(float*, bool*) const override { return false; }
};

} // namespace TS50
