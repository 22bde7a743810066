// The toon-shading pass on the OpenGL device under Xvfb, read back from the back buffer: the
// normalisation cube map gives back the direction it is sampled with, a toon-shaded sphere
// shows only its ramp's bands, no light gives black, and a lost and reset device gets its cube
// map again.

#include "tests/core/model3d/Model3dTestSupport.h"
#include "tests/core/render/RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TModelImpl.h"
#include "core/model3d/TToonShadingEffect.h"
#include "core/render/TTexture.h"
#include "os/gfx/GfxToonShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace TS50
{
namespace
{

using test::RgbNear;

constexpr uint32_t kClear = 0xFF203040;
constexpr float kPi = 3.14159265f;

// The colour channels multiplied as the pass does (each 0..1), alpha opaque.
uint32_t Times(uint32_t a, TColor b, TColor c)
{
    auto channel = [&](int shift, float x, float y)
    { return uint32_t(std::lround(float(a >> shift & 0xFF) * x * y)) << shift; };
    return 0xFF000000u | channel(16, b.r, c.r) | channel(8, b.g, c.g) | channel(0, b.b, c.b);
}

// A UV sphere of radius 1 around the origin with outward normals, each triangle wound as a
// front face seen from outside.
std::shared_ptr<TMeshImpl> Sphere(int rings, int segments)
{
    std::vector<TLitVertex> vertices;
    for (int r = 0; r <= rings; ++r)
        for (int g = 0; g <= segments; ++g)
        {
            const float theta = kPi * float(r) / float(rings);
            const float phi = 2 * kPi * float(g) / float(segments);
            const TVec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                          std::sin(theta) * std::sin(phi));
            vertices.push_back(TLitVertex{n.x, n.y, n.z, n.x, n.y, n.z, 0, 0});
        }
    std::vector<uint16_t> indices;
    auto triangle = [&](uint16_t a, uint16_t b, uint16_t c)
    {
        const TVec3 pa(vertices[a].x, vertices[a].y, vertices[a].z);
        const TVec3 turn = Cross(TVec3(vertices[b].x, vertices[b].y, vertices[b].z) - pa,
                                 TVec3(vertices[c].x, vertices[c].y, vertices[c].z) - pa);
        if (Dot(turn, pa) < 0)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    for (int r = 0; r < rings; ++r)
        for (int g = 0; g < segments; ++g)
        {
            const uint16_t a = uint16_t(r * (segments + 1) + g), b = uint16_t(a + segments + 1);
            triangle(a, b, uint16_t(a + 1));
            triangle(uint16_t(a + 1), b, uint16_t(b + 1));
        }
    auto* owned = new TLitVertex[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), owned);
    return std::make_shared<TMeshImpl>("sphere", owned, int(vertices.size()), indices,
                                       kPrimTriangleList);
}

std::shared_ptr<TTexture> Image(int width, const std::vector<uint32_t>& pixels)
{
    std::shared_ptr<TTexture> texture = TTexture::Create(width, 1, false);
    uint32_t* locked = nullptr;
    int32_t pitch = 0;
    EXPECT_TRUE(texture && texture->Lock(&locked, &pitch, kLockWriteDiscard));
    if (locked)
        std::copy(pixels.begin(), pixels.end(), locked);
    texture->Unlock();
    return texture;
}

class ToonPixels : public rendertest::RendererTest
{
protected:
    // Three bands, dark to light.
    const std::vector<uint32_t> kRamp = {0xFF4C4C4C, 0xFF999999, 0xFFFFFFFF};
    const TColor kDiffuse{1, 0.5f, 0.75f, 1};
    const TColor kLightColour{0.5f, 1, 1, 1};

    void SetUp() override
    {
        Start(false);
        impl->OnDeviceEvent(kPhaseReset);
        impl->OnDeviceEvent(kPhaseResetFinished);
        toon = TToonShadingEffect::Create();
        toon->SetTexture(Image(2, {0xFFFFFFFF, 0xFFFFFFFF}));
        toon->SetToonTexture(Image(3, kRamp));
        TMaterial material;
        material.diffuse = kDiffuse;
        toon->SetMaterial(material);
        toon->SetBlendMode(kBlendOpaque);
        TModel::TModelMeshData entry(Sphere(24, 48));
        entry.effect = toon;
        TModel::TMeshDataList entries;
        entries.PushBack(entry);
        sphere = std::make_shared<TModelImpl>("sphere", entries, kIdentityMat4);
        sphere->SetLoadState(TAsset::kLoaded);
    }

    // The light comes from the viewer's upper left, so the visible half holds all the bands.
    void Light(bool on)
    {
        TLight light;
        light.direction = TVec3(1, -1, 1);
        light.direction.Normalize();
        light.diffuse = kLightColour;
        renderer->GetData()->globalState.lights.clear();
        if (on)
            renderer->GetData()->globalState.lights.push_back(light);
    }

    // The sphere five units ahead through a 4 x 3 orthographic view: a disc of radius 160
    // pixels around the middle of the back buffer.
    std::vector<uint32_t> DrawSphere()
    {
        EXPECT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kClear, 1.0f, 0);
        EXPECT_TRUE(renderer->Begin3d());
        TMat4 projection;
        projection.SetOrthoOffCenter(-2, 2, -1.5f, 1.5f, 0, 10);
        renderer->SetProjectionMatrix(projection);
        TMat4 placement;
        placement.m[3] = TVec4(0, 0, 5, 1);
        TModel::TAnimationList animations;
        sphere->Draw(sphere->GetMeshDataList(), animations, placement);
        renderer->End3d();
        renderer->EndDraw(true);
        return test::ReadBackBuffer(*DxGetDevice());
    }

    // Every pixel well inside the disc, and one just outside it.
    template <class F> void ForDisc(const std::vector<uint32_t>& pixels, F inside)
    {
        for (int y = 80; y < 400; ++y)
            for (int x = 160; x < 480; ++x)
            {
                const float d = std::hypot(float(x) + 0.5f - 320, float(y) + 0.5f - 240);
                if (d < 157)
                    inside(pixels[size_t(y) * kWidth + x], x, y);
            }
        EXPECT_EQ(pixels[size_t(240) * kWidth + 157], kClear);
    }

    std::shared_ptr<TToonShadingEffect> toon;
    std::shared_ptr<TModelImpl> sphere;
};

TEST_F(ToonPixels, TheCubeMapGivesBackTheDirectionItIsSampledWith)
{
    // One toon draw binds the cube map and sets the constants; identity matrices make the
    // positions clip coordinates and pass the normals unchanged.
    ASSERT_TRUE(renderer->BeginDraw());
    impl->SetWorldMatrix(kIdentityMat4);
    impl->SetViewMatrix(kIdentityMat4);
    impl->SetProjectionMatrix(kIdentityMat4);
    impl->SetZTest(false);
    impl->SetZWrite(false);
    impl->SetCullMode(1);
    impl->SetBlendMode(kBlendOpaque);
    impl->SetTextureFilter(1);
    impl->SetShadeMode(kShadeToon);
    TLitVertex point[3] = {};
    const uint16_t none[3] = {0, 0, 0};
    impl->DrawIndexedVertices(kPrimTriangleList, TVertexSet(point, 3), none, 3);
    // Then the cube map's texel as the colour.
    impl->SetShaders(R"(#version 120
uniform samplerCube s0;
void main()
{
    gl_FragColor = vec4(textureCube(s0, gl_TexCoord[0].xyz).rgb, 1.0);
}
)",
                     kGfxToonVertexShader);
    // Each face's middle, and a point of each face away from its middle and its diagonals,
    // which shows the face's orientation.
    const TVec3 directions[] = {{1, 0, 0},         {-1, 0, 0},        {0, 1, 0},
                                {0, -1, 0},        {0, 0, 1},         {0, 0, -1},
                                {1, 0.4f, -0.3f},  {-1, -0.5f, 0.2f}, {0.3f, 1, 0.6f},
                                {-0.4f, -1, 0.5f}, {0.5f, -0.3f, 1},  {-0.2f, 0.6f, -1}};
    // A cell of a 4 x 3 grid over the back buffer for each.
    constexpr int kColumns = 4;
    const float width = 0.5f, height = 2.0f / 3;
    for (size_t i = 0; i < std::size(directions); ++i)
    {
        const float left = -1 + width * float(i % kColumns);
        const float top = 1 - height * float(i / kColumns);
        const TVec3 n = directions[i];
        const TLitVertex quad[6] = {
            {left, top, 0.5f, n.x, n.y, n.z, 0, 0},
            {left + width, top, 0.5f, n.x, n.y, n.z, 0, 0},
            {left, top - height, 0.5f, n.x, n.y, n.z, 0, 0},
            {left + width, top, 0.5f, n.x, n.y, n.z, 0, 0},
            {left + width, top - height, 0.5f, n.x, n.y, n.z, 0, 0},
            {left, top - height, 0.5f, n.x, n.y, n.z, 0, 0},
        };
        ASSERT_EQ(
            DxGetDevice()->DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 2, quad, sizeof quad[0]),
            GFX_OK);
    }
    renderer->EndDraw(true);
    const std::vector<uint32_t> pixels = test::ReadBackBuffer(*DxGetDevice());
    for (size_t i = 0; i < std::size(directions); ++i)
    {
        TVec3 d = directions[i];
        d.Normalize();
        auto code = [](float c) { return uint32_t(126.5f * (c + 1)); };
        const uint32_t expected = 0xFF000000u | code(d.x) << 16 | code(d.y) << 8 | code(d.z);
        const int x = int(80 + 160 * (i % kColumns)), y = int(80 + 160 * (i / kColumns));
        EXPECT_TRUE(RgbNear(pixels[size_t(y) * kWidth + x], expected, 3))
            << i << ": " << std::hex << pixels[size_t(y) * kWidth + x] << " for " << expected;
    }
}

TEST_F(ToonPixels, ASphereShowsOnlyTheRampsBands)
{
    Light(true);
    std::vector<uint32_t> bands;
    for (uint32_t band : kRamp)
        bands.push_back(Times(band, kDiffuse, kLightColour));
    std::set<size_t> seen;
    int strays = 0;
    ForDisc(DrawSphere(),
            [&](uint32_t pixel, int x, int y)
            {
                const auto band = std::find_if(bands.begin(), bands.end(),
                                               [&](uint32_t b) { return RgbNear(pixel, b, 3); });
                if (band != bands.end())
                    seen.insert(size_t(band - bands.begin()));
                else if (++strays <= 5)
                    ADD_FAILURE() << std::hex << pixel << " at " << std::dec << x << "," << y;
            });
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(seen.size(), bands.size());
}

TEST_F(ToonPixels, WithoutALightTheSphereIsBlack)
{
    Light(false);
    int lit = 0;
    ForDisc(DrawSphere(), [&](uint32_t pixel, int, int) { lit += pixel != 0xFF000000u; });
    EXPECT_EQ(lit, 0);
}

TEST_F(ToonPixels, ALostAndResetDeviceGetsItsCubeMapAgain)
{
    Light(true);
    const std::vector<uint32_t> before = DrawSphere();

    DxGetDevice()->Faults().LoseNow(1, 0);
    EXPECT_FALSE(renderer->BeginDraw());
    impl->OnDeviceEvent(kPhaseLost);
    EXPECT_FALSE(impl->GetToonCubeMap());
    DxGetDevice()->TestCooperativeLevel();
    ASSERT_EQ(DxResetD3DDevice(), GFX_OK);
    impl->OnDeviceEvent(kPhaseReset);
    impl->OnDeviceEvent(kPhaseResetFinished);
    EXPECT_TRUE(impl->GetToonCubeMap());

    const std::vector<uint32_t> after = DrawSphere();
    int changed = 0;
    ForDisc(after, [&](uint32_t pixel, int x, int y)
            { changed += !RgbNear(pixel, before[size_t(y) * kWidth + x], 2); });
    EXPECT_EQ(changed, 0);
}

} // namespace
} // namespace TS50
