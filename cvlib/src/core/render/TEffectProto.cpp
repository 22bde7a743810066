// The K3D message side of the effect base classes: reading and writing their render states
// and the factory that picks an effect class from a message.

#include "core/model3d/effect.pb.h"
#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/render/EffectProtoValues.h"
#include "core/render/TEffect.h"
#include "core/render/TTexture.h"

namespace TS50
{

void TEffect::WriteProto(TsProtoBuf::Effect* message) const
{
    // mutable_abstract_effect creates the sub-message, so every written effect carries
    // abstract_effect; blend and cull go through the file's value mapping and are cast to the
    // generated enums.
    TsProtoBuf::AbstractEffect* states = message->mutable_abstract_effect();
    states->set_z_write(mDepthWrite);
    states->set_z_test(mDepthTest);
    states->set_color_write(mColorWrite);
    states->set_blend_mode(
        static_cast<TsProtoBuf::AbstractEffect_BlendMode>(BlendModeToProto(mBlendMode)));
    states->set_cull_mode(
        static_cast<TsProtoBuf::AbstractEffect_CullMode>(CullModeToProto(mCullMode)));
    // The virtual call lets each link write its own sub-messages; a chain of three becomes three
    // nested next_effect messages.
    if (mNext)
        mNext->WriteProto(message->mutable_next_effect());
}

void TEffect::ReadProto(const TString& baseName, const TsProtoBuf::Effect& message)
{
    const TsProtoBuf::AbstractEffect& states = message.abstract_effect();
    SetDepthWrite(states.z_write());
    SetDepthTest(states.z_test());
    SetColorWrite(states.color_write());
    // SetBlendMode also resets the alpha-test reference from the mode, so a read effect's
    // reference follows its blend mode, not its earlier value.
    SetBlendMode(BlendModeFromProto(states.blend_mode()));
    SetCullMode(CullModeFromProto(states.cull_mode()));
    // An absent next_effect leaves any current next effect in place; a next_effect naming no class
    // sets it to null.
    if (message.has_next_effect())
        SetNext(CreateFromProto(baseName, message.next_effect()));
}

std::shared_ptr<TEffect> TEffect::CreateFromProto(const TString& baseName,
                                                  const TsProtoBuf::Effect& message)
{
    const TRenderServices& render = EngineServices().render;
    std::shared_ptr<TEffect> effect;
    // Writers fill their base classes' sub-messages too (TBasicEffect writes basic_effect and then
    // abstract_effect), so the most specific checks must come first.
    if (message.has_inking_effect())
        effect = render.createInkingEffect();
    else if (message.has_toon_shading_effect())
        effect = render.createToonShadingEffect();
    else if (message.has_effect_3d())
        effect = render.create3dEffect();
    else if (message.has_effect_2d())
        effect = T2dEffect::Create();
    else if (message.has_basic_effect())
    {
        DebugLog("An un-subclassed TBasicEffect was found in the k3d file.  TBasicEffects "
                 "cannot be instantiated.");
        // Returns before ReadProto and before the abstract_effect fallback.
        return nullptr;
    }
    else if (message.has_abstract_effect())
        effect = std::make_shared<TEffect>();
    // Effect is null when no sub-message is present or a maker returned null.
    if (effect)
        effect->ReadProto(baseName, message);
    return effect;
}

void TBasicEffect::WriteProto(TsProtoBuf::Effect* message) const
{
    TsProtoBuf::BasicEffect* sampling = message->mutable_basic_effect();
    sampling->set_filter(static_cast<TsProtoBuf::BasicEffect_Filter>(FilterToProto(mFilter)));
    sampling->set_address_u(
        static_cast<TsProtoBuf::BasicEffect_Addressing>(AddressingToProto(mAddressU)));
    sampling->set_address_v(
        static_cast<TsProtoBuf::BasicEffect_Addressing>(AddressingToProto(mAddressV)));
    // The texture's name is stored, not its pixels; without a texture no name is written.
    if (mTexture)
        sampling->set_texture(mTexture->GetName().CStr());
    TEffect::WriteProto(message);
}

namespace
{

// The folder part of a container's name: everything before its last "/", empty without one.
TString FolderOf(const TString& baseName)
{
    // Example: "models/car" has its last slash at 6, giving "models"; without a slash the lookup
    // path becomes "/" plus the name.
    const int slash = baseName.FindChar('/', TSearchFlags(kSearchBackward));
    return slash < 0 ? TString() : baseName.Substring(0, slash);
}

} // namespace

void TBasicEffect::ReadProto(const TString& baseName, const TsProtoBuf::Effect& message)
{
    const TsProtoBuf::BasicEffect& sampling = message.basic_effect();
    SetFilter(FilterFromProto(sampling.filter()));
    SetAddressing(AddressingFromProto(sampling.address_u()),
                  AddressingFromProto(sampling.address_v()));
    // Without a texture field the current texture is kept.
    if (sampling.has_texture())
    {
        const TString name(sampling.texture().c_str());
        // Example: baseName "models/car" and name "paint.png" tries "models/paint.png", then
        // "paint.png"; if both fail the texture becomes null.
        std::shared_ptr<TTexture> texture = TTexture::Get(FolderOf(baseName) + "/" + name);
        if (!texture)
            texture = TTexture::Get(name);
        SetTexture(texture);
    }
    // Base states and the chain are read after the sampling states, each setter marking the effect
    // changed when its value differs.
    TEffect::ReadProto(baseName, message);
}

} // namespace TS50
