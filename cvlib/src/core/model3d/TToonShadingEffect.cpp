/*
 * Implements the toon effect. New effects start with all three light slots disabled. Apply pushes
 * the toon texture, surface texture, lights, optional ambient colour, material and toon shade mode
 * to the renderer, then returns the base Apply's result. ReadProto and WriteProto mirror each
 * other over the toon_shading_effect part of the message, and each handles the base fields last.
 */
#include "core/model3d/TToonShadingEffect.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/T3dEffect.h"
#include "core/model3d/effect.pb.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TTexture.h"

namespace TS50
{

TClassId TToonShadingEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&TToonShadingEffect::ClassId);
}

std::shared_ptr<TToonShadingEffect> TToonShadingEffect::Create()
{
    return std::make_shared<TToonShadingEffect>();
}

TToonShadingEffect::TToonShadingEffect()
{
    // Until a slot is enabled, a fresh effect adds no light.
    for (TLight& light : mLights)
        light.enabled = false;
    Set3dDefaults();
}

std::shared_ptr<TEffect> TToonShadingEffect::Clone() const
{
    // The defaulted copy shares the texture objects through shared_ptr but copies the lights,
    // material and ambient settings.
    return std::make_shared<TToonShadingEffect>(*this);
}

void TToonShadingEffect::SetAmbientColor(const TColor& colour, bool use)
{
    mAmbientColor = colour;
    mUseAmbientColor = use;
}

bool TToonShadingEffect::Apply(TRendererImpl* impl, TRendererData* data)
{
    impl->SetToonTexture(mToonTexture);
    impl->SetTexture(data->SetTexture(mTexture));
    // Hands all three slots to the shared light helper.
    ApplyEffectLights(impl, data, mLights, kLightSlots, kLightSlots);
    // Without a colour of its own the ambient light stays as the previous draw left it.
    if (mUseAmbientColor)
        impl->SetAmbientColor(mAmbientColor);
    impl->SetMaterial(mMaterial);
    // The toon shade mode is set last, after all state it depends on has been given to the
    // renderer.
    impl->SetShadeMode(kShadeToon);
    return TEffect::Apply(impl, data);
}

void TToonShadingEffect::ReadProto(const TString& baseName, const TsProtoBuf::Effect& message)
{
    const TsProtoBuf::ToonShadingEffect& toon = message.toon_shading_effect();
    // A texture is replaced only when the message names one; an absent name keeps the texture the
    // effect already had.
    if (toon.has_texture())
        mTexture = TTexture::Get(TString(toon.texture().c_str()));
    if (toon.has_toon_texture())
        mToonTexture = TTexture::Get(TString(toon.toon_texture().c_str()));
    // The flag and the colour are always read: a message with no ambient colour gives the protobuf
    // default colour.
    mUseAmbientColor = toon.use_ambient_color();
    TS50::ReadProto(toon.ambient_color(), mAmbientColor);
    TS50::ReadProto(toon.material(), mMaterial);
    // The base effect's fields are read after the toon part.
    TEffect::ReadProto(baseName, message);
}

void TToonShadingEffect::WriteProto(TsProtoBuf::Effect* message) const
{
    TsProtoBuf::ToonShadingEffect* toon = message->mutable_toon_shading_effect();
    // A name is written only for a texture that is set, which matches ReadProto keeping the
    // current texture when no name is present.
    if (mTexture)
        toon->set_texture(mTexture->GetName().CStr());
    if (mToonTexture)
        toon->set_toon_texture(mToonTexture->GetName().CStr());
    toon->set_use_ambient_color(mUseAmbientColor);
    TS50::WriteProto(mAmbientColor, toon->mutable_ambient_color());
    TS50::WriteProto(mMaterial, toon->mutable_material());
    TEffect::WriteProto(message);
}

} // namespace TS50
