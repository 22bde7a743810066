// A model drawn on the OpenGL device under Xvfb: a coloured cube, and a lit cube with an ink
// outline, read back from the back buffer.

#include "tests/core/render/RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/model3d/TInkingEffect.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TModelImpl.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"

#include <gtest/gtest.h>

namespace TS50
{
namespace
{

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlack = 0xFF000000;

// Corner i of a cube of half-size 1 around the origin: bit 0 x, bit 1 y, bit 2 z.
TVec3 Corner(int i)
{
    return TVec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
}

// Two triangles per face; the back face (z = +1) comes last, so only the depth test keeps it
// behind the front.
const std::vector<uint16_t> kFaces = {
    0, 2, 1, 1, 2, 3, // front (z = -1)
    0, 1, 4, 1, 5, 4, // bottom
    2, 6, 3, 3, 6, 7, // top
    0, 4, 2, 2, 4, 6, // left
    1, 3, 5, 3, 7, 5, // right
    4, 5, 6, 5, 7, 6, // back
};

class ModelPixels : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(false); }

    // One frame: the scene cleared blue, a camera at the origin looking down +z through a
    // 4 x 4 orthographic view, and the model five units ahead.
    std::vector<uint32_t> DrawFrame(TModel& model)
    {
        EXPECT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBlue, 1.0f, 0);
        EXPECT_TRUE(renderer->Begin3d());
        TMat4 projection;
        projection.SetOrthoOffCenter(-2, 2, -2, 2, 0, 10);
        renderer->SetProjectionMatrix(projection);
        TMat4 placement;
        placement.m[3] = TVec4(0, 0, 5, 1);
        TModel::TAnimationList animations;
        model.Draw(model.GetMeshDataList(), animations, placement);
        renderer->End3d();
        renderer->EndDraw(true);
        return test::ReadBackBuffer(*DxGetDevice());
    }

    static std::shared_ptr<TModelImpl> ModelOf(const std::shared_ptr<TMesh>& mesh,
                                               const std::shared_ptr<TEffect>& effect)
    {
        TModel::TModelMeshData entry(mesh);
        entry.effect = effect;
        TModel::TMeshDataList entries;
        entries.PushBack(entry);
        auto model = std::make_shared<TModelImpl>("cube", entries, kIdentityMat4);
        model->SetLoadState(TAsset::kLoaded);
        return model;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * kWidth + x];
    }
};

TEST_F(ModelPixels, ColouredCubeShowsItsNearestFaceWhereItsCornersProject)
{
    auto* vertices = new TColoredVertex[8];
    for (int i = 0; i < 8; ++i)
    {
        const TVec3 c = Corner(i);
        // The front corners red, the back ones green.
        vertices[i] = TColoredVertex{c.x, c.y, c.z, TColor32(c.z < 0 ? kRed : kGreen), 0, 0};
    }
    auto cube = std::make_shared<TMeshImpl>("cube", vertices, 8, kFaces, kPrimTriangleList);
    auto effect = T3dEffect::Create();
    effect->SetCullMode(1);
    effect->SetBlendMode(kBlendOpaque);
    std::vector<uint32_t> pixels = DrawFrame(*ModelOf(cube, effect));

    // x -1..1 of 4 units over 640 pixels: 160..480; y 1..-1 over 480: 120..360.
    const struct
    {
        int x, y;
        uint32_t expected;
    } probes[] = {{320, 240, kRed},  {165, 125, kRed},  {475, 355, kRed}, {155, 240, kBlue},
                  {485, 240, kBlue}, {320, 115, kBlue}, {320, 365, kBlue}};
    for (const auto& p : probes)
        EXPECT_EQ(At(pixels, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(ModelPixels, InkedCubeGetsABandAlongItsSilhouette)
{
    auto* vertices = new TLitVertex[8];
    for (int i = 0; i < 8; ++i)
    {
        const TVec3 c = Corner(i);
        TVec3 n = c;
        n.Normalize();
        vertices[i] = TLitVertex{c.x, c.y, c.z, n.x, n.y, n.z, 0, 0};
    }
    auto cube = std::make_shared<TMeshImpl>("cube", vertices, 8, kFaces, kPrimTriangleList);
    // Lit by nothing but its own glow: green. Then the outline pass in black, 8 pixels wide.
    auto lit = T3dEffect::Create();
    lit->SetCullMode(1);
    lit->SetBlendMode(kBlendOpaque);
    lit->SetMaterial(TMaterial{TColor(0, 0, 0, 1), TColor(0, 0, 0, 1), TColor(0, 0, 0, 1),
                               TColor(0, 1, 0, 1), 0});
    auto ink = TInkingEffect::Create();
    ink->SetInk(TColor(0, 0, 0, 1), 8);
    lit->SetNext(ink);
    std::vector<uint32_t> pixels = DrawFrame(*ModelOf(cube, lit));

    // The silhouette runs round the cube's sides, whose screen outline is the square 160..480
    // by 120..360; the bands' inner half lies behind the front face, the outer half shows.
    const struct
    {
        int x, y;
        uint32_t expected;
    } probes[] = {{320, 240, kGreen}, {170, 240, kGreen}, {157, 240, kBlack},
                  {483, 240, kBlack}, {320, 117, kBlack}, {320, 363, kBlack},
                  {150, 240, kBlue},  {490, 240, kBlue},  {320, 100, kBlue}};
    for (const auto& p : probes)
        EXPECT_EQ(At(pixels, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(ModelPixels, ColladaSquareWithoutNormalsDrawsLit)
{
    // A red lambert square facing the camera, its document giving positions only: the mesh
    // computes normals that face the camera, so a light shining away from the camera lights it
    // fully and one shining towards the camera leaves it dark.
    const std::string text = DaeDocumentText(
        "<library_geometries><geometry id=\"sq\"><mesh>" +
        FloatSource("sq-pos", "-1 -1 0 -1 1 0 1 1 0 1 -1 0", 4, "X Y Z") +
        "<vertices id=\"sq-v\"><input semantic=\"POSITION\" source=\"#sq-pos\"/></vertices>"
        "<triangles material=\"m\" count=\"2\"><input semantic=\"VERTEX\" source=\"#sq-v\" "
        "offset=\"0\"/><p>0 1 2 0 2 3</p></triangles></mesh></geometry></library_geometries>"
        "<library_effects><effect id=\"red\"><profile_COMMON><technique sid=\"t\"><lambert>"
        "<diffuse><color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON>"
        "</effect></library_effects><library_materials><material id=\"red-m\">"
        "<instance_effect url=\"#red\"/></material></library_materials>"
        "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\"><instance_geometry "
        "url=\"#sq\"><bind_material><technique_common><instance_material symbol=\"m\" "
        "target=\"#red-m\"/></technique_common></bind_material></instance_geometry></node>"
        "</visual_scene></library_visual_scenes>"
        "<scene><instance_visual_scene url=\"#vs\"/></scene>");
    TParsedDae dae(text);
    ASSERT_TRUE(dae.reader->Run());
    ASSERT_EQ(dae.reader->GetModels().size(), 1u);
    TModel& model = *dae.reader->GetModels()[0];
    model.SetLoadState(TAsset::kLoaded);

    for (float lightZ : {1.0f, -1.0f})
    {
        TLight light;
        light.direction = TVec3(0, 0, lightZ);
        renderer->GetData()->globalState.lights = {light};
        const std::vector<uint32_t> pixels = DrawFrame(model);
        const uint32_t centre = At(pixels, 320, 240);
        const uint32_t red = centre >> 16 & 0xFF;
        SCOPED_TRACE(testing::Message() << std::hex << centre);
        if (lightZ > 0)
            EXPECT_GE(red, 240u);
        else
            EXPECT_LE(red, 20u);
        EXPECT_LE(centre >> 8 & 0xFF, 20u);
        EXPECT_NE(centre, kBlue);
    }
    renderer->GetData()->globalState.lights.clear();
}

} // namespace
} // namespace TS50
