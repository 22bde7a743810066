// The toon-shading pass on the fake device: what one draw in shade mode 3 sends (programs,
// constants from the matrices and the first light, the vertex declaration, the three textures,
// the cube map's filter),
// what the next draw binds again, and the normalisation cube map across the device phases.

#include "tests/core/render/RendererTestSupport.h"

#include "core/render/RenderTextures.h"
#include "core/render/TTexture.h"

#include <cstring>

namespace TS50::rendertest
{
namespace
{

// One lit triangle facing the camera.
TLitVertex kTriangle[3] = {
    {0, 0, 0, 0, 0, -1, 0, 0}, {0, 1, 0, 0, 0, -1, 0, 1}, {1, 0, 0, 0, 0, -1, 1, 0}};
const uint16_t kIndices[3] = {0, 1, 2};

TLight DirectionalLight(TVec3 direction, TColor colour, bool on = true)
{
    TLight light;
    light.direction = direction;
    light.diffuse = colour;
    light.enabled = on;
    return light;
}

class ToonShading : public RendererTest
{
protected:
    void SetUp() override
    {
        Start(true);
        // The cube map is made when a reset finishes.
        impl->OnDeviceEvent(kPhaseReset);
        impl->OnDeviceEvent(kPhaseResetFinished);
        colour = TTexture::Create(8, 8, false);
        ramp = TTexture::Create(4, 1, false);
        ASSERT_TRUE(colour && ramp);
        ASSERT_TRUE(renderer->BeginDraw());
    }
    void TearDown() override
    {
        renderer->EndDraw(true);
        colour.reset();
        ramp.reset();
        RendererTest::TearDown();
    }

    void RequestToon()
    {
        impl->SetShadeMode(kShadeToon);
        impl->SetTexture(colour);
        impl->SetToonTexture(ramp);
    }

    void Draw()
    {
        TVertexSet set(kTriangle, 3);
        impl->DrawIndexedVertices(kPrimTriangleList, set, kIndices, 3);
    }

    // The recorded calls that make up a toon pass's own work, in order.
    std::vector<std::string> PassCalls() const
    {
        std::vector<std::string> pass;
        for (const std::string& call : world->Calls())
            for (const char* prefix :
                 {"Create", "SetPixelShader", "SetVertexShader", "SetVertexDeclaration", "SetFVF",
                  "SetTexture ", "DrawIndexedPrimitiveUP"})
                if (call.rfind(prefix, 0) == 0)
                    pass.push_back(call);
        return pass;
    }

    static void ExpectRegister(const float* actual, const TVec4& expected)
    {
        EXPECT_NEAR(actual[0], expected.x, 1e-5f);
        EXPECT_NEAR(actual[1], expected.y, 1e-5f);
        EXPECT_NEAR(actual[2], expected.z, 1e-5f);
        EXPECT_NEAR(actual[3], expected.w, 1e-5f);
    }

    std::shared_ptr<TTexture> colour;
    std::shared_ptr<TTexture> ramp;
};

TEST_F(ToonShading, OneDrawSetsTheProgramsConstantsDeclarationAndStages)
{
    TMat4 place;
    place.m[0] = TVec4(2, 0, 0, 0);
    place.m[3] = TVec4(1, 2, 3, 1);
    TMat4 view;
    view.m[3] = TVec4(0, 0, 5, 1);
    TMat4 projection;
    projection.SetOrthoOffCenter(-4, 4, -3, 3, 0, 20);
    impl->SetWorldMatrix(place);
    impl->SetViewMatrix(view);
    impl->SetProjectionMatrix(projection);
    RequestToon();
    impl->SetLight(0, DirectionalLight(TVec3(0, 0, 1), TColor(0.5f, 0.25f, 1, 1)));
    impl->SetLight(1, DirectionalLight(TVec3(1, 0, 0), TColor(1, 0, 0, 1)));
    TMaterial material;
    material.diffuse = TColor(1, 0.5f, 0.25f, 1);
    impl->SetMaterial(material);
    world->ClearCalls();
    Draw();

    // The requested texture goes to stage 0 as for any draw; the pass then moves it to stage 3
    // and puts the cube map in its place.
    EXPECT_EQ(PassCalls(),
              (std::vector<std::string>{
                  "SetTexture 0 1", "CreatePixelShader 0 0", "SetPixelShader 1 0",
                  "CreateVertexShader 0 0", "SetVertexShader 1 0", "SetVertexShaderConstantF 0 4",
                  "SetVertexShaderConstantF 4 3", "SetVertexShaderConstantF 7 2",
                  "SetPixelShaderConstantF 2 2", "CreateVertexDeclaration 0 0",
                  "SetVertexDeclaration 1 0", "SetTexture 3 1", "SetTexture 2 1", "SetTexture 0 1",
                  "DrawIndexedPrimitiveUP 4 1"}));

    // Positions by the transposed world x view x projection, normals by the inverse world.
    const TMat4 toClip = (place * view * projection).Transpose();
    const TMat4 normals = place.Inverse();
    for (uint32_t r = 0; r < 4; ++r)
        ExpectRegister(Fake()->VertexConstant(r), toClip.m[r]);
    for (uint32_t r = 0; r < 3; ++r)
        ExpectRegister(Fake()->VertexConstant(4 + r), normals.m[r]);
    // Both light vectors point towards the first light; the second light does not count.
    for (uint32_t r : {7u, 8u})
        ExpectRegister(Fake()->VertexConstant(r), TVec4(0, 0, -1, 1));
    ExpectRegister(Fake()->PixelConstant(2), TVec4(1, 0.5f, 0.25f, 0.4f));
    ExpectRegister(Fake()->PixelConstant(3), TVec4(0.5f, 0.25f, 1, 1));

    EXPECT_EQ(Fake()->BoundTexture(0), impl->GetToonCubeMap());
    EXPECT_EQ(Fake()->BoundTexture(2), DeviceTexture(ramp));
    EXPECT_EQ(Fake()->BoundTexture(3), DeviceTexture(colour));
    EXPECT_EQ(impl->Applied().boundTexture, NullTexture());
}

TEST_F(ToonShading, EveryDrawBindsItsTexturesAgainAndSoDoesTheNextOrdinaryOne)
{
    RequestToon();
    world->ClearCalls();
    Draw();
    Draw();
    // Each draw binds the colour texture to stage 0 as requested, then the cube map over it.
    EXPECT_EQ(CallsStarting("SetTexture 0").size(), 4u);
    EXPECT_EQ(CallsStarting("SetTexture 2").size(), 2u);
    EXPECT_EQ(CallsStarting("SetTexture 3").size(), 2u);

    // Lit as before, with the same texture: fixed function and the texture on stage 0 again.
    impl->SetShadeMode(kShadeGouraud);
    world->ClearCalls();
    Draw();
    EXPECT_EQ(PassCalls(), (std::vector<std::string>{"SetTexture 0 1", "SetPixelShader 0 0",
                                                     "SetVertexShader 0 0", "SetFVF 274 0",
                                                     "DrawIndexedPrimitiveUP 4 1"}));
    EXPECT_EQ(Fake()->BoundTexture(0), DeviceTexture(colour));
}

TEST_F(ToonShading, WithoutALightThatIsOnThePassIsBlack)
{
    const struct
    {
        const char* name;
        std::vector<TLight> lights;
        TVec4 toLight;
        TVec4 colour;
    } cases[] = {
        {"no light", {}, TVec4(), TVec4()},
        {"a light switched off",
         {DirectionalLight(TVec3(0, 0, 1), TColor(1, 1, 1, 1), false)},
         TVec4(),
         TVec4()},
        {"the first one that is on",
         {DirectionalLight(TVec3(0, 0, 1), TColor(1, 1, 1, 1), false),
          DirectionalLight(TVec3(0, -1, 0), TColor(0, 1, 0, 1))},
         TVec4(0, 1, 0, 1),
         TVec4(0, 1, 0, 1)},
    };
    RequestToon();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        impl->Requested().lights = c.lights;
        Draw();
        ExpectRegister(Fake()->VertexConstant(7), c.toLight);
        ExpectRegister(Fake()->VertexConstant(8), c.toLight);
        ExpectRegister(Fake()->PixelConstant(3), c.colour);
    }
}

TEST_F(ToonShading, TheCubeMapStageFiltersAsRequested)
{
    // Linear only when linear is asked for; point for any other request, none included.
    const struct
    {
        int filter;
        uint32_t sampled;
    } cases[] = {{-1, GFX_TEXF_POINT}, {1, GFX_TEXF_LINEAR}, {0, GFX_TEXF_POINT}};
    RequestToon();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.filter);
        impl->SetTextureFilter(c.filter);
        Draw();
        for (GfxSamplerState state :
             {GfxSamplerState::MagFilter, GfxSamplerState::MinFilter, GfxSamplerState::MipFilter})
        {
            uint32_t value = 0;
            ASSERT_EQ(Fake()->GetSamplerState(0, state, value), GFX_OK);
            EXPECT_EQ(value, c.sampled) << int(state);
        }
    }
}

TEST_F(ToonShading, TheCubeMapLivesFromAFinishedResetToTheNextLossOrDestruction)
{
    ASSERT_TRUE(impl->GetToonCubeMap());
    EXPECT_EQ(impl->GetToonCubeMap()->Width(), 128u);
    EXPECT_EQ(impl->GetToonCubeMap()->GetLevelCount(), 1u);

    const struct
    {
        int phase;
        bool cubeMap;
    } steps[] = {
        {kPhaseResetFinished, true},  {kPhaseLost, false},         {kPhaseReset, false},
        {kPhaseResetFinished, true},  {kPhaseDestroyed, false},    {kPhaseCreated, false},
        {kPhaseResetFinished, false}, // only the end of a reset makes it
        {kPhaseReset, false},         {kPhaseResetFinished, true},
    };
    GfxTexture* before = impl->GetToonCubeMap();
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.phase);
        impl->OnDeviceEvent(step.phase);
        EXPECT_EQ(impl->GetToonCubeMap() != nullptr, step.cubeMap);
        // A cube map that exists stays the same one.
        if (step.phase == kPhaseResetFinished && step.cubeMap && before)
        {
            EXPECT_EQ(impl->GetToonCubeMap(), before);
        }
        before = impl->GetToonCubeMap();
    }
    // Without a cube map the pass draws with nothing on stage 0.
    impl->OnDeviceEvent(kPhaseLost);
    impl->OnDeviceEvent(kPhaseReset);
    RequestToon();
    Draw();
    EXPECT_EQ(Fake()->BoundTexture(0), nullptr);
}

TEST_F(ToonShading, CubeMapTexelsHoldTheirDirection)
{
    GfxTexture* cube = impl->GetToonCubeMap();
    ASSERT_TRUE(cube);
    ASSERT_EQ(cube->Format(), GfxFormat::X8R8G8B8);
    // Texel (x, y) of a face lies at u = (2x + 1) / 128 - 1, v likewise, in the device's face
    // orientation; each component c is stored as 126.5 x (c + 1).
    const struct
    {
        GfxCubeFace face;
        uint32_t x, y;
        TVec3 direction;
    } cases[] = {
        {GfxCubeFace(0), 64, 64, TVec3(1, -1.0f / 128, -1.0f / 128)},
        {GfxCubeFace(1), 0, 0, TVec3(-1, 127.0f / 128, -127.0f / 128)},
        {GfxCubeFace(2), 127, 0, TVec3(127.0f / 128, 1, -127.0f / 128)},
        {GfxCubeFace(3), 64, 127, TVec3(1.0f / 128, -1, -127.0f / 128)},
        {GfxCubeFace(4), 0, 64, TVec3(-127.0f / 128, -1.0f / 128, 1)},
        {GfxCubeFace(5), 127, 127, TVec3(-127.0f / 128, -127.0f / 128, -1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.face));
        GfxLockedRect locked;
        ASSERT_EQ(cube->LockRect(c.face, 0, locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
        uint32_t texel;
        std::memcpy(&texel, static_cast<const uint8_t*>(locked.bits) + c.y * locked.pitch + c.x * 4,
                    4);
        cube->UnlockRect(c.face, 0);
        TVec3 d = c.direction;
        d.Normalize();
        EXPECT_EQ(texel >> 16 & 0xFF, uint32_t(126.5f * (d.x + 1)));
        EXPECT_EQ(texel >> 8 & 0xFF, uint32_t(126.5f * (d.y + 1)));
        EXPECT_EQ(texel & 0xFF, uint32_t(126.5f * (d.z + 1)));
    }
}

} // namespace
} // namespace TS50::rendertest
