// The 3D effects: their messages both ways, the factory's choice of class, the defaults of
// absent fields, and the states and light slots they request from the renderer.

#include "tests/core/render/RendererTestSupport.h"

#include "core/model3d/Model3dServices.h"
#include "core/model3d/TInkingEffect.h"
#include "core/model3d/TToonShadingEffect.h"
#include "core/model3d/effect.pb.h"
#include "core/platform/EngineServices.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

TMaterial Material(float a, float b)
{
    return TMaterial{TColor(a, 0, 0, 1), TColor(0, a, 0, 1), TColor(0, 0, b, 1), TColor(b, b, 0, 0),
                     12.5f};
}

std::string Serialized(const TEffect& effect)
{
    TsProtoBuf::Effect message;
    effect.WriteProto(&message);
    return message.SerializeAsString();
}

// The renderer's effect factory with the 3D classes registered.
class EffectMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = EngineServices().render;
        RegisterModel3dServices();
    }
    void TearDown() override { EngineServices().render = mSaved; }

    TRenderServices mSaved;
};

TEST_F(EffectMessages, EveryEffectClassRoundTripsWithItsChain)
{
    auto lit = T3dEffect::Create();
    lit->SetMaterial(Material(1, 0));
    lit->SetAmbientColor(TColor(0, 1, 1, 1), true);
    lit->SetShadeMode(1);
    lit->SetFilter(0);
    lit->SetAddressing(2, 0);
    lit->SetBlendMode(kBlendAdditive);

    auto ink = TInkingEffect::Create();
    ink->SetInk(TColor(1, 0, 0, 1), 2.5f);
    ink->SetCullMode(2);

    auto toon = TToonShadingEffect::Create();
    toon->SetMaterial(Material(0, 1));
    toon->SetAmbientColor(TColor(1, 1, 1, 1), true);

    auto plain = std::make_shared<TEffect>();
    plain->SetDepthTest(true);

    // A chain of three passes reads back as three passes in order.
    auto chain = T3dEffect::Create();
    auto second = TInkingEffect::Create();
    second->SetNext(TToonShadingEffect::Create());
    chain->SetNext(second);

    const std::shared_ptr<TEffect> effects[] = {lit, ink, toon, plain, chain};
    for (const auto& effect : effects)
    {
        TsProtoBuf::Effect message;
        ASSERT_TRUE(message.ParseFromString(Serialized(*effect)));
        std::shared_ptr<TEffect> read = TEffect::CreateFromProto("models/a.k3d", message);
        ASSERT_TRUE(read) << effect->GetClassName();
        EXPECT_STREQ(read->GetClassName(), effect->GetClassName());
        EXPECT_EQ(Serialized(*read), Serialized(*effect)) << effect->GetClassName();
    }

    TsProtoBuf::Effect message;
    chain->WriteProto(&message);
    std::shared_ptr<TEffect> read = TEffect::CreateFromProto("", message);
    ASSERT_TRUE(read && read->GetNext() && read->GetNext()->GetNext());
    EXPECT_STREQ(read->GetNext()->GetClassName(), "TInkingEffect");
    EXPECT_STREQ(read->GetNext()->GetNext()->GetClassName(), "TToonShadingEffect");
    EXPECT_FALSE(read->GetNext()->GetNext()->GetNext());

    // An inking effect writes its lighting to the enclosing message, never its own.
    TsProtoBuf::Effect inked;
    ink->WriteProto(&inked);
    EXPECT_TRUE(inked.has_effect_3d());
    EXPECT_FALSE(inked.inking_effect().has_effect_3d());
    EXPECT_EQ(inked.inking_effect().ink_color().argb(), 0xFFFF0000u);
    // Written effects carry every render state.
    EXPECT_TRUE(inked.abstract_effect().has_z_write() && inked.abstract_effect().has_cull_mode());
    EXPECT_EQ(inked.abstract_effect().cull_mode(), 3);
}

TEST_F(EffectMessages, AbsentFieldsReadAsTheMessageDefaults)
{
    TsProtoBuf::Effect message;
    message.mutable_inking_effect();
    auto effect = std::static_pointer_cast<TInkingEffect>(TEffect::CreateFromProto("", message));
    ASSERT_TRUE(effect);
    // Not the class defaults: an absent width is 0, an absent shade mode "not set".
    EXPECT_EQ(effect->GetLineWidth(), 0.0f);
    EXPECT_EQ(effect->GetInkColor(), TColor(0, 0, 0, 0));
    EXPECT_EQ(effect->GetShadeMode(), -1);
    EXPECT_EQ(effect->GetMaterial(), TMaterial{});
    EXPECT_FALSE(effect->GetUseAmbientColor());
    EXPECT_FALSE(effect->GetDepthTest());
    EXPECT_FALSE(effect->GetDepthWrite());
    EXPECT_FALSE(effect->GetColorWrite());
    EXPECT_EQ(effect->GetBlendMode(), -1);
    EXPECT_EQ(effect->GetCullMode(), -1);
    EXPECT_EQ(effect->GetFilter(), -1);
    EXPECT_EQ(effect->GetAddressU(), -1);
    EXPECT_TRUE(effect->IsA(T3dEffect::ClassId()));
    EXPECT_TRUE(effect->IsKindOf(TBasicEffect::ClassId()));
    EXPECT_FALSE(effect->IsKindOf(TToonShadingEffect::ClassId()));

    // Constructed effects have the 3D defaults instead.
    TInkingEffect made;
    EXPECT_EQ(made.GetLineWidth(), 3.0f);
    EXPECT_EQ(made.GetInkColor(), TColor(0, 0, 0, 1));
    EXPECT_EQ(made.GetShadeMode(), 2);
    EXPECT_EQ(made.GetCullMode(), 3);
    EXPECT_TRUE(made.GetDepthTest() && made.GetDepthWrite());
    EXPECT_EQ(made.GetAddressU(), 1);
    EXPECT_EQ(made.GetFilter(), 1);
    EXPECT_FALSE(made.Light(0).enabled);
}

class EffectStates : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(true); }

    static TLight Coloured(float red, bool enabled = true)
    {
        TLight light;
        light.diffuse = TColor(red, 0, 0, 1);
        light.enabled = enabled;
        return light;
    }
    // The red of each requested light slot.
    std::vector<float> RequestedLights() const
    {
        std::vector<float> reds;
        for (const TLight& light : impl->Requested().lights)
            reds.push_back(light.diffuse.r);
        return reds;
    }
};

TEST_F(EffectStates, OwnLightsFirstThenEnabledGlobalOnesUpToTheSlotLimit)
{
    renderer->GetData()->globalState.lights = {Coloured(0.1f), Coloured(0.2f, false),
                                               Coloured(0.3f), Coloured(0.4f),
                                               Coloured(0.5f), Coloured(0.6f)};
    T3dEffect lit;
    lit.Light(1) = Coloured(0.9f);
    lit.Light(3) = Coloured(0.8f);
    EXPECT_TRUE(lit.Apply(impl, renderer->GetData()));
    EXPECT_EQ(RequestedLights(), (std::vector<float>{0.9f, 0.8f, 0.1f, 0.3f}));
    EXPECT_EQ(impl->Requested().shadeMode, kShadeGouraud);
    // Without an ambient colour of its own, the renderer's global one.
    EXPECT_EQ(impl->Requested().ambient, renderer->GetData()->globalState.ambient);

    impl->Requested().lights.clear();
    TToonShadingEffect toon;
    toon.Light(0) = Coloured(0.9f);
    toon.Light(2) = Coloured(0.8f);
    impl->SetAmbientColor(TColor(0.25f, 0.25f, 0.25f, 1));
    EXPECT_TRUE(toon.Apply(impl, renderer->GetData()));
    EXPECT_EQ(RequestedLights(), (std::vector<float>{0.9f, 0.8f, 0.1f}));
    EXPECT_EQ(impl->Requested().shadeMode, kShadeToon);
    // Toon shading leaves the ambient light as the previous draw left it.
    EXPECT_EQ(impl->Requested().ambient, TColor(0.25f, 0.25f, 0.25f, 1));
}

TEST_F(EffectStates, InkingTurnsMaterialAndAmbientIntoTheInkAndDrawsNoTriangles)
{
    auto ink = TInkingEffect::Create();
    ink->SetInk(TColor(0, 1, 0, 1), 2);
    ink->CheckChanged();
    EXPECT_FALSE(ink->Apply(impl, renderer->GetData()));
    const TColor green(0, 1, 0, 1);
    EXPECT_EQ(impl->Requested().material, (TMaterial{green, green, green, green, 0}));
    EXPECT_EQ(impl->Requested().ambient, green);
    EXPECT_EQ(impl->Requested().shadeMode, kShadeFlat);
    EXPECT_EQ(impl->Requested().cullMode, 1);
    // The rewrite marks the chain changed once; a second pass with the same ink does not.
    EXPECT_TRUE(ink->CheckChanged());
    ink->Apply(impl, renderer->GetData());
    EXPECT_FALSE(ink->CheckChanged());

    // Clones copy every field and share the next pass.
    ink->SetNext(T3dEffect::Create());
    auto clone = std::static_pointer_cast<TInkingEffect>(ink->Clone());
    EXPECT_EQ(clone->GetInkColor(), green);
    EXPECT_EQ(clone->GetLineWidth(), 2.0f);
    EXPECT_EQ(clone->GetNext(), ink->GetNext());
}

} // namespace
} // namespace TS50
