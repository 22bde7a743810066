#pragma once

// The lit, textured effect of 3D meshes: a material, an ambient colour that may replace the
// renderer's global one, four light slots of its own and a shade mode. Lights of its own come
// first; the renderer's global lights fill the slots that are left.

#include "core/render/TEffect.h"
#include "core/render/TRenderState.h"

namespace TS50
{

class T3dEffect : public TBasicEffect
{
public:
    static constexpr int kLightSlots = 4;

    static TClassId ClassId();
    static std::shared_ptr<T3dEffect> Create();

    T3dEffect();
    T3dEffect(const T3dEffect& other) = default;

    const char* GetClassName() const override { return "T3dEffect"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TBasicEffect::IsKindOf(id);
    }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    std::shared_ptr<TEffect> Clone() const override;
    bool Apply(TRendererImpl* impl, TRendererData* data) override;

    // Message defaults stand for absent fields: every field is read.
    void ReadProto(const TString& baseName, const TsProtoBuf::Effect& message) override;
    void WriteProto(TsProtoBuf::Effect* message) const override;

    // Stores the mode without marking the effect changed (readers set it before first use).
    void SetShadeMode(int mode) { mShadeMode = mode; }
    int GetShadeMode() const { return mShadeMode; }
    const TMaterial& GetMaterial() const { return mMaterial; }
    // Marks the effect changed when the material differs.
    void SetMaterial(const TMaterial& material);
    const TColor& GetAmbientColor() const { return mAmbientColor; }
    bool GetUseAmbientColor() const { return mUseAmbientColor; }
    void SetAmbientColor(const TColor& colour, bool use);
    TLight& Light(int slot) { return mLights[slot]; }

protected:
    TMaterial mMaterial;
    TLight mLights[kLightSlots];
    TColor mAmbientColor;
    bool mUseAmbientColor = false;
    int32_t mShadeMode = kShadeGouraud;
};

// Sets the enabled lights of an effect's own slots into the renderer's light slots from 0 up,
// then the enabled global lights while fewer than `limit` slots are used. Slots above the last
// one set are left as they are.
void ApplyEffectLights(TRendererImpl* impl, const TRendererData* data, const TLight* own,
                       int ownCount, int limit);

} // namespace TS50
