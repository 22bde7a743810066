#pragma once

// The toon-shading pass: lit vertices drawn through the renderer's toon path, which looks the
// light's intensity up in a shading texture instead of blending it smoothly. It has its own
// surface texture, material, optional ambient colour and three light slots.

#include "core/render/TEffect.h"
#include "core/render/TRenderState.h"

namespace TS50
{

class TToonShadingEffect : public TEffect
{
public:
    static constexpr int kLightSlots = 3;

    static TClassId ClassId();
    static std::shared_ptr<TToonShadingEffect> Create();

    TToonShadingEffect();
    TToonShadingEffect(const TToonShadingEffect& other) = default;

    const char* GetClassName() const override { return "TToonShadingEffect"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TEffect::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    std::shared_ptr<TEffect> Clone() const override;
    bool Apply(TRendererImpl* impl, TRendererData* data) override;
    std::shared_ptr<TTexture> GetTexture() const override { return mTexture; }

    // The texture names are taken as stored, not against the model's folder.
    void ReadProto(const TString& baseName, const TsProtoBuf::Effect& message) override;
    void WriteProto(TsProtoBuf::Effect* message) const override;

    void SetTexture(const std::shared_ptr<TTexture>& texture) { mTexture = texture; }
    void SetToonTexture(const std::shared_ptr<TTexture>& texture) { mToonTexture = texture; }
    const std::shared_ptr<TTexture>& GetToonTexture() const { return mToonTexture; }
    const TMaterial& GetMaterial() const { return mMaterial; }
    void SetMaterial(const TMaterial& material) { mMaterial = material; }
    const TColor& GetAmbientColor() const { return mAmbientColor; }
    bool GetUseAmbientColor() const { return mUseAmbientColor; }
    void SetAmbientColor(const TColor& colour, bool use);
    TLight& Light(int slot) { return mLights[slot]; }

private:
    std::shared_ptr<TTexture> mTexture;
    std::shared_ptr<TTexture> mToonTexture;
    TLight mLights[kLightSlots];
    TMaterial mMaterial;
    bool mUseAmbientColor = false;
    TColor mAmbientColor;
};

} // namespace TS50
