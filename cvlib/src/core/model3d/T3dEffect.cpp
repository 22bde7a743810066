/*
 * Implements the lit 3D effect. The constructor switches the four own light slots off. SetMaterial
 * marks the effect changed only on a real difference, while SetAmbientColor stores without
 * marking. Apply lets TBasicEffect set its state first, then sets material, shade mode, ambient
 * colour and lights on the renderer. ApplyEffectLights fills the renderer's light slots from the
 * effect's own lights and then the global ones. ReadProto and WriteProto carry the same four
 * fields through the effect_3d message.
 */
#include "core/model3d/T3dEffect.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/effect.pb.h"
#include "core/render/EffectProtoValues.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"

namespace TS50
{

TClassId T3dEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&T3dEffect::ClassId);
}

std::shared_ptr<T3dEffect> T3dEffect::Create()
{
    return std::make_shared<T3dEffect>();
}

T3dEffect::T3dEffect()
{
    // The K3D format carries no lights: slots stay off unless code turns them on.
    for (TLight& light : mLights)
        light.enabled = false;
    Set3dDefaults();
}

std::shared_ptr<TEffect> T3dEffect::Clone() const
{
    // The copy constructor is defaulted, so the clone carries the material, light slots, ambient
    // settings and shade mode.
    return std::make_shared<T3dEffect>(*this);
}

void T3dEffect::SetMaterial(const TMaterial& material)
{
    // An equal material returns early and does not mark the effect changed.
    if (material == mMaterial)
        return;
    mMaterial = material;
    MarkChanged();
}

void T3dEffect::SetAmbientColor(const TColor& colour, bool use)
{
    // Unlike SetMaterial, this does not mark the effect changed.
    mAmbientColor = colour;
    mUseAmbientColor = use;
}

bool T3dEffect::Apply(TRendererImpl* impl, TRendererData* data)
{
    TBasicEffect::Apply(impl, data);
    impl->SetMaterial(mMaterial);
    impl->SetShadeMode(mShadeMode);
    // With use off, the renderer's global ambient colour is applied instead.
    impl->SetAmbientColor(mUseAmbientColor ? mAmbientColor : data->globalState.ambient);
    // Own count and limit are both 4. With one own light enabled, it takes slot 0 and the global
    // lights may fill slots 1 to 3.
    ApplyEffectLights(impl, data, mLights, kLightSlots, kLightSlots);
    return true;
}

void T3dEffect::ReadProto(const TString& baseName, const TsProtoBuf::Effect& message)
{
    TBasicEffect::ReadProto(baseName, message);
    const TsProtoBuf::Effect3d& lighting = message.effect_3d();
    TS50::ReadProto(lighting.material(), mMaterial);
    mUseAmbientColor = lighting.use_ambient_color();
    mShadeMode = ShadeModeFromProto(lighting.shade_mode());
    TS50::ReadProto(lighting.ambient_color(), mAmbientColor);
}

void T3dEffect::WriteProto(TsProtoBuf::Effect* message) const
{
    TBasicEffect::WriteProto(message);
    TsProtoBuf::Effect3d* lighting = message->mutable_effect_3d();
    lighting->set_shade_mode(
        static_cast<TsProtoBuf::Effect3d_ShadeMode>(ShadeModeToProto(mShadeMode)));
    TS50::WriteProto(mAmbientColor, lighting->mutable_ambient_color());
    lighting->set_use_ambient_color(mUseAmbientColor);
    TS50::WriteProto(mMaterial, lighting->mutable_material());
}

void ApplyEffectLights(TRendererImpl* impl, const TRendererData* data, const TLight* own,
                       int ownCount, int limit)
{
    // The slot counter is shared by both loops, so global lights continue from where the own
    // lights stopped.
    int slot = 0;
    for (int i = 0; i < ownCount; ++i)
        if (own[i].enabled)
            impl->SetLight(slot++, own[i]);
    for (const TLight& light : data->globalState.lights)
    {
        // With limit 4, two own lights and three enabled global lights, slots 2 and 3 take the
        // first two global lights and the third is dropped.
        if (slot >= limit)
            break;
        if (light.enabled)
            impl->SetLight(slot++, light);
    }
}

} // namespace TS50
