/*
 * Tests how engine render-state numbers convert to and from effect-message enum values, the exact
 * bytes of some serialized effect messages, and how out-of-range enum values are dropped. It also
 * tests which class TEffect::CreateFromProto builds and how it reads chained passes. The fixture
 * swaps the render services' 3D effect makers for makers that build TMadeEffect tagged with a
 * kind, and restores the saved services afterwards. The returned class name therefore shows which
 * maker the factory called.
 */
#include "tests/core/model3d/K3dTestBytes.h"

#include "core/model3d/effect.pb.h"
#include "core/platform/EngineServices.h"
#include "core/render/EffectProtoValues.h"
#include "core/render/TEffect.h"

#include <gtest/gtest.h>

using namespace TS50;
using k3dtest::Hex;

namespace
{

// Stands in for the model subsystem's 3D effect classes: records which maker the factory asked.
class TMadeEffect : public TEffect
{
public:
    // The kind pointer is kept and returned as the class name. Only string literals are passed, so
    // it outlives the effect.
    explicit TMadeEffect(const char* kind) : mKind(kind) {}
    const char* GetClassName() const override { return mKind; }

private:
    const char* mKind;
};

class EffectProtoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = EngineServices().render;
        TRenderServices& render = EngineServices().render;
        render.createInkingEffect = []() -> std::shared_ptr<TEffect>
        { return std::make_shared<TMadeEffect>("inking"); };
        render.createToonShadingEffect = []() -> std::shared_ptr<TEffect>
        { return std::make_shared<TMadeEffect>("toon"); };
        render.create3dEffect = []() -> std::shared_ptr<TEffect>
        { return std::make_shared<TMadeEffect>("3d"); };
    }
    void TearDown() override { EngineServices().render = mSaved; }

    // Gives the built effect's class name, or "none" when the factory returns null.
    static std::string ClassOf(const TsProtoBuf::Effect& message)
    {
        std::shared_ptr<TEffect> effect = TEffect::CreateFromProto("models/toy", message);
        return effect ? effect->GetClassName() : "none";
    }

    TRenderServices mSaved;
};

} // namespace

TEST(EffectProtoValues, EngineAndFileValuesConvertWithNotSetForTheRest)
{
    // Each row pairs the two converters with the first and last engine value they map.
    struct Table
    {
        int (*toProto)(int);
        int (*fromProto)(int);
        int firstEngine;
        int lastEngine;
    };
    const Table tables[] = {{BlendModeToProto, BlendModeFromProto, 0, 4},
                            {CullModeToProto, CullModeFromProto, 1, 3},
                            {FilterToProto, FilterFromProto, 0, 1},
                            {AddressingToProto, AddressingFromProto, 0, 2},
                            {ShadeModeToProto, ShadeModeFromProto, 1, 2}};
    for (const Table& t : tables)
    {
        for (int engine = t.firstEngine; engine <= t.lastEngine; ++engine)
        {
            // Engine values map in order onto file values starting at 2. For cull modes 1..3,
            // engine 2 gives 2 - 1 + 2 = 3, and file value 3 maps back to 2.
            EXPECT_EQ(t.toProto(engine), engine - t.firstEngine + 2);
            EXPECT_EQ(t.fromProto(engine - t.firstEngine + 2), engine);
        }
        // Any engine value outside the range gives 1, the value the tests treat as "not set".
        for (int engine : {-1, t.firstEngine - 1, t.lastEngine + 1, 99})
            EXPECT_EQ(t.toProto(engine), 1) << engine;
        // File values 1, 0, negatives and one past the last mapped value all give -1. For cull, 3
        // - 1 + 3 = 5 lies just past file values 2..4.
        for (int file : {1, 0, -1, t.lastEngine - t.firstEngine + 3})
            EXPECT_EQ(t.fromProto(file), -1) << file;
    }
    // Copy and alpha-accumulating blending, and toon shading, have no file value.
    EXPECT_EQ(BlendModeToProto(5), 1);
    EXPECT_EQ(BlendModeToProto(6), 1);
    EXPECT_EQ(ShadeModeToProto(3), 1);
}

TEST(EffectProtoBytes, MessagesSerializeAsTheFormatFixes)
{
    TEffect effect;
    effect.Set3dDefaults();
    effect.SetColorWrite(true);
    TsProtoBuf::Effect message;
    effect.WriteProto(&message);
    // The defaults plus colour write are compared as hex. Any change to their field numbers, order
    // or values breaks this.
    EXPECT_EQ(Hex(message.abstract_effect().SerializeAsString()), "08 01 10 01 18 01 20 02 28 04");

    TsProtoBuf::Effect ink;
    ink.mutable_inking_effect()->mutable_ink_color()->set_argb(0xFF000000u);
    ink.mutable_inking_effect()->set_line_width(3.0f);
    // The whole effect message is pinned, including the inking sub-message nested in it.
    EXPECT_EQ(Hex(ink.SerializeAsString()), "32 0D 12 06 08 80 80 80 F8 0F 1D 00 00 40 40");
}

TEST(EffectProtoBytes, OutOfRangeEnumValuesAreDropped)
{
    for (int value : {0, 7})
    {
        TsProtoBuf::AbstractEffect states;
        // The value is 0 or 7, outside the blend enum. The parse still succeeds, but the field
        // reads as absent.
        const std::string bytes = k3dtest::Bytes({0x20, value});
        ASSERT_TRUE(states.ParseFromString(bytes));
        EXPECT_FALSE(states.has_blend_mode());
        TsProtoBuf::Effect message;
        *message.mutable_abstract_effect() = states;
        TEffect effect;
        effect.ReadProto("", message);
        // The dropped field leaves the effect's blend mode at -1, not at a default.
        EXPECT_EQ(effect.GetBlendMode(), -1);
    }
}

TEST_F(EffectProtoTest, FactoryPicksTheMostSpecificClass)
{
    TsProtoBuf::Effect empty;
    EXPECT_EQ(ClassOf(empty), "none");
    TsProtoBuf::Effect onlyNext;
    onlyNext.mutable_next_effect()->mutable_abstract_effect();
    // A message with only a next pass builds no effect.
    EXPECT_EQ(ClassOf(onlyNext), "none") << "a next pass alone names no class";
    TsProtoBuf::Effect basic;
    basic.mutable_basic_effect();
    basic.mutable_abstract_effect();
    EXPECT_EQ(ClassOf(basic), "none") << "basic effects cannot be instantiated";

    TsProtoBuf::Effect message;
    message.mutable_abstract_effect();
    // Each sub-message added on top of the last moves the factory to a more derived class.
    // Abstract alone gives TEffect, then T2dEffect, then the 3D makers, with inking chosen when
    // all are present.
    EXPECT_EQ(ClassOf(message), "TEffect");
    message.mutable_effect_2d();
    EXPECT_EQ(ClassOf(message), "T2dEffect");
    message.mutable_effect_3d();
    EXPECT_EQ(ClassOf(message), "3d");
    message.mutable_toon_shading_effect();
    EXPECT_EQ(ClassOf(message), "toon");
    message.mutable_inking_effect();
    EXPECT_EQ(ClassOf(message), "inking");

    // Without the model subsystem registered there is no maker for the 3D classes.
    EngineServices().render = mSaved;
    // With the inking maker emptied, a message that names inking gets no effect at all, not a
    // class further down the list.
    EngineServices().render.createInkingEffect = TRenderServices().createInkingEffect;
    EXPECT_EQ(ClassOf(message), "none");
}

TEST_F(EffectProtoTest, ChainsReadAndWriteBackInOrder)
{
    // A 2D pass, then a plain pass with its own states, then a 3D pass.
    TsProtoBuf::Effect message;
    message.mutable_effect_2d();
    message.mutable_basic_effect()->set_filter(TsProtoBuf::BasicEffect::FILTER_POINT);
    message.mutable_basic_effect()->set_address_u(TsProtoBuf::BasicEffect::ADDRESS_MIRROR);
    TsProtoBuf::Effect* second = message.mutable_next_effect();
    second->mutable_abstract_effect()->set_blend_mode(TsProtoBuf::AbstractEffect::BLEND_ADDITIVE);
    second->mutable_abstract_effect()->set_z_test(true);
    second->mutable_next_effect()->mutable_effect_3d();

    // The message holds three passes: 2D, plain, then 3D.
    std::shared_ptr<TEffect> first = TEffect::CreateFromProto("toy", message);
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->GetClassName(), "T2dEffect");
    auto* basic = static_cast<TBasicEffect*>(first.get());
    // Point filtering reads as 0 and mirror addressing as 2. The V address, which was never set,
    // stays -1.
    EXPECT_EQ(basic->GetFilter(), 0);
    EXPECT_EQ(basic->GetAddressU(), 2);
    EXPECT_EQ(basic->GetAddressV(), -1);
    // No abstract_effect: the pass writes no colour and tests no depth.
    EXPECT_FALSE(first->GetColorWrite());
    EXPECT_FALSE(first->GetDepthTest());
    EXPECT_EQ(first->GetBlendMode(), -1);
    EXPECT_EQ(first->GetCullMode(), -1);

    // GetNext follows the passes in message order, and the 3D pass ends the chain.
    const std::shared_ptr<TEffect>& plain = first->GetNext();
    ASSERT_TRUE(plain);
    EXPECT_STREQ(plain->GetClassName(), "TEffect");
    EXPECT_EQ(plain->GetBlendMode(), 2);
    EXPECT_TRUE(plain->GetDepthTest());
    ASSERT_TRUE(plain->GetNext());
    EXPECT_STREQ(plain->GetNext()->GetClassName(), "3d");
    EXPECT_FALSE(plain->GetNext()->GetNext());

    // Written back, every pass carries all five states and the sampling of textured passes.
    TsProtoBuf::Effect written;
    // Writing starts from the first pass and nests each later pass as next_effect.
    first->WriteProto(&written);
    EXPECT_EQ(written.basic_effect().filter(), TsProtoBuf::BasicEffect::FILTER_POINT);
    EXPECT_EQ(written.basic_effect().address_u(), TsProtoBuf::BasicEffect::ADDRESS_MIRROR);
    // The V address is written even though it was never read in.
    EXPECT_TRUE(written.basic_effect().has_address_v());
    EXPECT_FALSE(written.basic_effect().has_texture());
    EXPECT_TRUE(written.abstract_effect().has_color_write());
    EXPECT_EQ(written.next_effect().abstract_effect().blend_mode(),
              TsProtoBuf::AbstractEffect::BLEND_ADDITIVE);
    // The last pass gains an abstract effect it did not have when read, and still ends the chain.
    EXPECT_TRUE(written.next_effect().next_effect().has_abstract_effect());
    EXPECT_FALSE(written.next_effect().next_effect().has_next_effect());
}
