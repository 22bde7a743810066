// Scenes without a skin drawn on the fake device: every part must be drawn where the chain of
// nodes above it puts it, with the transforms of each node taken in document order, and a node
// instanced twice must be drawn twice, once at each place.

#include "tests/core/render/RendererTestSupport.h"

#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TSkinnedModel.h"
#include "tests/core/model3d/Model3dTestSupport.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TS50
{
namespace
{

using test::ExpectNear;

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), with a material: the renderer draws a mesh
// through its effect.
const std::string kTriangle =
    "<library_effects><effect id=\"grey-fx\"><profile_COMMON><technique sid=\"t\"><lambert>"
    "<diffuse><color>0.5 0.5 0.5 1</color></diffuse></lambert></technique></profile_COMMON>"
    "</effect></library_effects><library_materials><material id=\"grey\"><instance_effect "
    "url=\"#grey-fx\"/></material></library_materials>"
    "<library_geometries><geometry id=\"tri\"><mesh>" +
    FloatSource("tri-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") +
    "<vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-pos\"/></vertices>"
    "<triangles material=\"grey\" count=\"1\"><input semantic=\"VERTEX\" source=\"#tri-v\" "
    "offset=\"0\"/>"
    "<p>0 1 2</p></triangles></mesh></geometry></library_geometries>";

const std::string kSceneInstance = "<scene><instance_visual_scene url=\"#vs\"/></scene>";

std::string VisualScene(const std::string& nodes)
{
    return "<library_visual_scenes><visual_scene id=\"vs\">" + nodes +
           "</visual_scene></library_visual_scenes>";
}

// A row-form (renderer) matrix from its four rows.
TMat4 Rows(TVec4 r0, TVec4 r1, TVec4 r2, TVec4 r3)
{
    return TMat4(r0, r1, r2, r3);
}

// What one part's draw left: the world matrix it was drawn with and the box its vertices
// fill in the world.
struct TDrawn
{
    TMat4 world;
    TVec3 low;
    TVec3 high;
};

// Stands in for a mesh of the model: notes the world matrix and where the real mesh's vertices
// land under it, then lets the real mesh draw on the device.
class TNotingMesh : public TMeshImpl
{
public:
    TNotingMesh(std::shared_ptr<TMesh> real, std::vector<TDrawn>* drawn)
        : TMeshImpl("noting", new TColoredVertex[1], 1, {}, kPrimTriangleList),
          mReal(std::move(real)), mDrawn(drawn)
    {
    }
    void Draw() override
    {
        TDrawn d;
        d.world = TRenderer::Instance()->WorldMatrix();
        d.low = TVec3(1e30f, 1e30f, 1e30f);
        d.high = TVec3(-1e30f, -1e30f, -1e30f);
        const TLitVertex* lit = mReal->GetLitVertices();
        const TColoredVertex* colored = lit ? nullptr : mReal->GetColoredVertices();
        for (int i = 0; i < mReal->GetVertexCount(); ++i)
        {
            const TVec3 p = lit ? TVec3(lit[i].x, lit[i].y, lit[i].z)
                                : TVec3(colored[i].x, colored[i].y, colored[i].z);
            const TVec3 q = p * d.world;
            d.low = TVec3(std::min(d.low.x, q.x), std::min(d.low.y, q.y), std::min(d.low.z, q.z));
            d.high =
                TVec3(std::max(d.high.x, q.x), std::max(d.high.y, q.y), std::max(d.high.z, q.z));
        }
        mDrawn->push_back(d);
        mReal->Draw();
    }

private:
    std::shared_ptr<TMesh> mReal;
    std::vector<TDrawn>* mDrawn;
};

class DaeSceneDraws : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(true); }

    // Draws the document's one model at the placement; what each part's draw left, in order.
    std::vector<TDrawn> Draw(const std::string& document, const TMat4& placement)
    {
        std::vector<TDrawn> drawn;
        TParsedDae dae(document);
        EXPECT_TRUE(dae.reader->Run());
        EXPECT_EQ(dae.reader->GetModels().size(), 1u);
        if (dae.reader->GetModels().size() != 1)
            return drawn;
        auto model = std::dynamic_pointer_cast<TSkinnedModel>(dae.reader->GetModels()[0]);
        EXPECT_TRUE(model);
        if (!model)
            return drawn;
        TModel::TMeshDataList entries;
        for (const TModel::TModelMeshData& data : model->GetMeshDataList())
        {
            TModel::TModelMeshData noting = data;
            noting.mesh = std::make_shared<TNotingMesh>(data.mesh, &drawn);
            entries.PushBack(noting);
        }
        TModel::TAnimationList none;
        const int drawsBefore = world->LiveDevice()->DrawCount();
        EXPECT_TRUE(renderer->BeginDraw());
        EXPECT_TRUE(renderer->Begin3d());
        renderer->SetWorldMatrix(TMat4());
        model->Draw(entries, none, placement);
        EXPECT_EQ(renderer->WorldMatrix(), TMat4());
        renderer->End3d();
        renderer->EndDraw(true);
        // Every part reached the device.
        EXPECT_EQ(world->LiveDevice()->DrawCount() - drawsBefore, static_cast<int>(drawn.size()));
        return drawn;
    }
};

TEST_F(DaeSceneDraws, EachPartIsDrawnWhereItsNodeChainPutsIt)
{
    // A plain node, and a node moved by 10 along x and shrunk to a tenth, whose child (without
    // an id) moves a further 5 along y in the shrunk space.
    const std::string document = DaeDocumentText(
        kTriangle +
        VisualScene("<node id=\"plain\"><instance_geometry url=\"#tri\"/></node>"
                    "<node id=\"moved\"><translate>10 0 0</translate><scale>0.1 0.1 0.1</scale>"
                    "<instance_geometry url=\"#tri\"/>"
                    "<node><translate>0 5 0</translate>"
                    "<instance_geometry url=\"#tri\"/></node></node>") +
        kSceneInstance);
    TMat4 placement;
    placement.m[3] = TVec4(0, 0, -3, 1);
    const std::vector<TDrawn> drawn = Draw(document, placement);
    ASSERT_EQ(drawn.size(), 3u);

    struct Expected
    {
        TMat4 chain;
        TVec3 low;
        TVec3 high;
    };
    const Expected expected[] = {
        {TMat4(), {0, 0, -3}, {1, 1, -3}},
        {Rows({0.1f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, 0.1f, 0}, {10, 0, 0, 1}),
         {10, 0, -3},
         {10.1f, 0.1f, -3}},
        // (0, 5, 0) in the shrunk space is (0, 0.5, 0) in the moved node's parent.
        {Rows({0.1f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, 0.1f, 0}, {10, 0.5f, 0, 1}),
         {10, 0.5f, -3},
         {10.1f, 0.6f, -3}},
    };
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(drawn[i].world, expected[i].chain * placement);
        ExpectNear(drawn[i].low, expected[i].low);
        ExpectNear(drawn[i].high, expected[i].high);
    }
}

TEST_F(DaeSceneDraws, TranslateRotateScaleAndMatrixComposeInDocumentOrder)
{
    // In centimetres. A point is moved by the inner node's matrix (4 along x) first, then
    // doubled, turned a quarter about z (x to y), and moved by (1, 2, 3) last; every length
    // then takes the unit.
    const std::string document = DaeDocumentText(
        kTriangle +
            VisualScene("<node id=\"outer\"><translate>1 2 3</translate><rotate>0 0 1 90</rotate>"
                        "<node id=\"inner\"><scale>2 2 2</scale>"
                        "<matrix>1 0 0 4 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"
                        "<instance_geometry url=\"#tri\"/></node></node>") +
            kSceneInstance,
        "0.01");
    const std::vector<TDrawn> drawn = Draw(document, TMat4());
    ASSERT_EQ(drawn.size(), 1u);
    // The corners (0, 0, 0), (1, 0, 0), (0, 1, 0) land at (1, 10, 3), (1, 12, 3), (-1, 10, 3)
    // centimetres; x becomes (0, 2, 0), y (-2, 0, 0), z (0, 0, 2).
    ExpectNear(drawn[0].world,
               Rows({0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {0.01f, 0.10f, 0.03f, 1}));
    ExpectNear(drawn[0].low, TVec3(-0.01f, 0.10f, 0.03f));
    ExpectNear(drawn[0].high, TVec3(0.01f, 0.12f, 0.03f));
}

TEST_F(DaeSceneDraws, ANodeInstancedTwiceIsDrawnAtBothPlaces)
{
    const std::string document =
        DaeDocumentText(kTriangle +
                        "<library_nodes><node id=\"part\"><translate>0 0 1</translate>"
                        "<instance_geometry url=\"#tri\"/></node></library_nodes>" +
                        VisualScene("<node id=\"left\"><translate>-5 0 0</translate>"
                                    "<instance_node url=\"#part\"/></node>"
                                    "<node id=\"right\"><translate>5 0 0</translate>"
                                    "<instance_node url=\"#part\"/></node>") +
                        kSceneInstance);
    const std::vector<TDrawn> drawn = Draw(document, TMat4());
    ASSERT_EQ(drawn.size(), 2u);
    ExpectNear(drawn[0].world, Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-5, 0, 1, 1}));
    ExpectNear(drawn[1].world, Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 1, 1}));
    ExpectNear(drawn[0].low, TVec3(-5, 0, 1));
    ExpectNear(drawn[1].high, TVec3(6, 1, 1));
}

} // namespace
} // namespace TS50
