#include "core/model3d/TMeshImpl.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// A geometry of one mesh: the sources, positions from "<id>-pos", and the primitive elements.
std::string Geometry(const std::string& id, const std::string& sources,
                     const std::string& primitives)
{
    return "<geometry id=\"" + id + "\"><mesh>" + sources + "<vertices id=\"" + id +
           "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-pos\"/></vertices>" +
           primitives + "</mesh></geometry>";
}

std::string Geometries(const std::string& geometries)
{
    return "<library_geometries>" + geometries + "</library_geometries>";
}

std::string Input(const std::string& semantic, const std::string& source, int offset, int set = -1)
{
    std::string text = "<input semantic=\"" + semantic + "\" source=\"#" + source + "\" offset=\"" +
                       std::to_string(offset) + "\"";
    if (set >= 0)
        text += " set=\"" + std::to_string(set) + "\"";
    return text + "/>";
}

// The eight corners of a unit cube, six face normals and four texture corners.
const std::string kCubeSources =
    FloatSource("cube-pos", "0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1", 8, "X Y Z") +
    FloatSource("cube-n", "0 0 -1 0 0 1 0 -1 0 1 0 0 0 1 0 -1 0 0", 6, "X Y Z") +
    FloatSource("cube-uv", "0 0 1 0 1 1 0 1", 4, "S T");

// Twelve triangles; each face uses its own normal, its two triangles share two corners.
std::string CubeIndices()
{
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    const int uvs[4] = {0, 1, 2, 3};
    std::string p;
    for (int f = 0; f < 6; ++f)
        for (int corner : {0, 1, 2, 0, 2, 3})
            p += std::to_string(faces[f][corner]) + " " + std::to_string(f) + " " +
                 std::to_string(uvs[corner]) + " ";
    return p;
}

const TMeshImpl& OnlyMesh(const TParsedDae& dae)
{
    EXPECT_EQ(dae.reader->GetMeshes().size(), 1u);
    static const TMeshImpl kNone("none", new TLitVertex[1], 1, {}, 4);
    return dae.reader->GetMeshes().empty()
               ? kNone
               : static_cast<const TMeshImpl&>(*dae.reader->GetMeshes()[0]);
}

} // namespace

TEST(DaeGeometry, CubeCornersWeldIntoDistinctCombinations)
{
    const std::string triangles = "<triangles material=\"wood\" count=\"12\">" +
                                  Input("VERTEX", "cube-v", 0) + Input("NORMAL", "cube-n", 1) +
                                  Input("TEXCOORD", "cube-uv", 2, 0) + "<p>" + CubeIndices() +
                                  "</p></triangles>";
    TParsedDae dae(DaeDocumentText(Geometries(Geometry("cube", kCubeSources, triangles))));
    EXPECT_TRUE(dae.reader->ReadGeometries());
    const TMeshImpl& mesh = OnlyMesh(dae);
    EXPECT_EQ(mesh.GetName(), "cube");
    EXPECT_EQ(mesh.GetPrimitiveType(), 4);
    EXPECT_FALSE((mesh.GetColoredVertices() != nullptr));
    EXPECT_EQ(mesh.GetVertexCount(), 24);
    EXPECT_EQ(mesh.GetIndexList().size(), 36u);
    // Every corner position is shared by three faces: three vertices each.
    EXPECT_EQ(dae.reader->GetPositionRemap(&mesh).size(), 8u);
    for (const auto& [position, vertices] : dae.reader->GetPositionRemap(&mesh))
        EXPECT_EQ(vertices.size(), 3u) << position;

    // The second triangle of the top face repeats corners 4 and 6: same vertices, new index.
    const TLitVertex& v = mesh.GetLitVertices()[mesh.GetIndexList()[6]];
    EXPECT_EQ(v.nz, 1.0f);
    EXPECT_EQ(mesh.GetIndexList()[9], mesh.GetIndexList()[6]);
    EXPECT_EQ(mesh.GetIndexList()[10], mesh.GetIndexList()[8]);

    const auto& entries = dae.reader->GetEntriesByGeometry().at("cube");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].material, "wood");
    EXPECT_TRUE(entries[0].skeletonRoot.IsEmpty());
}

TEST(DaeGeometry, VertexValuesFollowTheInputs)
{
    const std::string sources =
        FloatSource("g-pos", "100 200 300", 1, "X Y Z") + FloatSource("g-n", "0 1 0", 1, "X Y Z") +
        FloatSource("g-c", "1 0.5 0", 1, "R G B") + FloatSource("g-uv", "0.25 0.75", 1, "S T") +
        FloatSource("g-uv2", "0.5 0.5", 1, "S T");
    const std::string tri = "<triangles count=\"1\">";
    const std::string p3 = "<p>0 0 0 0 0 0 0 0 0</p></triangles>";
    struct Case
    {
        const char* what;
        std::string inputs;
        bool colored;
    };
    const Case cases[] = {
        {"normal and colour: lit",
         Input("VERTEX", "g-v", 0) + Input("NORMAL", "g-n", 1) + Input("COLOR", "g-c", 2), false},
        {"colour only: coloured",
         Input("VERTEX", "g-v", 0) + Input("COLOR", "g-c", 1) + Input("TEXCOORD", "g-uv", 2, 0),
         true},
        // Set 1 is the lowest with a known source; the second normal widens the group.
        {"texture sets 1 and 2",
         Input("VERTEX", "g-v", 0) + Input("TEXCOORD", "g-uv", 1, 1) +
             Input("TEXCOORD", "g-uv2", 2, 2),
         false},
    };
    for (const Case& c : cases)
    {
        TParsedDae dae(
            DaeDocumentText(Geometries(Geometry("g", sources, tri + c.inputs + p3)), "0.01"));
        EXPECT_TRUE(dae.reader->ReadGeometries()) << c.what;
        const TMeshImpl& mesh = OnlyMesh(dae);
        ASSERT_EQ(mesh.GetVertexCount(), 1) << c.what;
        EXPECT_EQ((mesh.GetColoredVertices() != nullptr), c.colored) << c.what;
        if (c.colored)
        {
            const TColoredVertex& v = mesh.GetColoredVertices()[0];
            EXPECT_FLOAT_EQ(v.x, 1.0f);
            EXPECT_EQ(v.color.GetA(), 0);
            EXPECT_EQ(v.color.GetR(), 255);
            EXPECT_EQ(v.color.GetG(), 127);
            EXPECT_FLOAT_EQ(v.u, 0.25f);
            EXPECT_FLOAT_EQ(v.v, 0.25f);
        }
        else
        {
            // The unit scales positions, never normals.
            const TLitVertex& v = mesh.GetLitVertices()[0];
            EXPECT_FLOAT_EQ(v.x, 1.0f) << c.what;
            EXPECT_FLOAT_EQ(v.z, 3.0f) << c.what;
            const bool textured = c.inputs.find("TEXCOORD") != std::string::npos;
            EXPECT_FLOAT_EQ(v.u, textured ? 0.25f : 0.0f) << c.what;
            EXPECT_FLOAT_EQ(v.v, textured ? 0.25f : 0.0f) << c.what;
            EXPECT_FLOAT_EQ(v.ny, textured ? 0.0f : 1.0f) << c.what;
        }
    }
    // A document whose up axis says Z yields the same vertices: nothing is turned.
    const std::string inputs = Input("VERTEX", "g-v", 0) + Input("NORMAL", "g-n", 1);
    std::string zUp = DaeDocumentText(
        Geometries(Geometry("g", sources, tri + inputs + "<p>0 0 0 0 0 0</p></triangles>")));
    zUp.insert(zUp.find("<library"), "<asset><up_axis>Z_UP</up_axis></asset>");
    TParsedDae z(zUp);
    EXPECT_TRUE(z.reader->ReadGeometries());
    EXPECT_FLOAT_EQ(OnlyMesh(z).GetLitVertices()[0].y, 200.0f);
    EXPECT_FLOAT_EQ(OnlyMesh(z).GetLitVertices()[0].ny, 1.0f);
}

TEST(DaeGeometry, PrimitiveKindsCountTheirIndices)
{
    const std::string sources =
        FloatSource("s-pos", "0 0 0 1 0 0 1 1 0 0 1 0 2 2 0 3 3 0", 6, "X Y Z");
    struct Case
    {
        const char* element;
        int count;
        int inputs;
        const char* p;
        int type;
        size_t indices;
        int vertices;
    };
    const Case cases[] = {
        // A strip of 4 triangles over three inputs reads 18 indices. Its normals are computed
        // (the second and third inputs are normals of sets the reader does not use), so it is
        // drawn as the list of its 4 triangles.
        {"tristrips", 4, 3, "0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5", 4, 12, 6},
        {"trifans", 1, 1, "0 1 2", 6, 3, 3},
        {"lines", 2, 1, "0 1 1 2", 2, 4, 3},
        {"linestrip", 2, 1, "0 1 2", 3, 3, 3},
    };
    for (const Case& c : cases)
    {
        std::string inputs = Input("VERTEX", "s-v", 0);
        for (int i = 1; i < c.inputs; ++i)
            inputs += Input("NORMAL", "s-pos", i, i);
        const std::string element = std::string("<") + c.element + " count=\"" +
                                    std::to_string(c.count) + "\">" + inputs + "<p>" + c.p +
                                    "</p></" + c.element + ">";
        TParsedDae dae(DaeDocumentText(Geometries(Geometry("s", sources, element))));
        EXPECT_TRUE(dae.reader->ReadGeometries()) << c.element;
        const TMeshImpl& mesh = OnlyMesh(dae);
        EXPECT_EQ(mesh.GetPrimitiveType(), c.type) << c.element;
        EXPECT_EQ(mesh.GetIndexList().size(), c.indices) << c.element;
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices) << c.element;
    }
}

TEST(DaeGeometry, TwoMaterialsMakeTwoMeshesWithFreeNames)
{
    const std::string sources = FloatSource("two-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z");
    const std::string primitives =
        "<triangles material=\"red\" count=\"1\">" + Input("VERTEX", "two-v", 0) +
        "<p>0 1 2</p></triangles><triangles material=\"blue\" count=\"1\">" +
        Input("VERTEX", "two-v", 0) +
        "<p>2 1 0</p></triangles>"
        // Polygon lists are not read, and are no error.
        "<polylist count=\"1\">" +
        Input("VERTEX", "two-v", 0) + "<vcount>3</vcount><p>0 1 2</p></polylist>";
    TParsedDae dae(
        DaeDocumentText(Geometries(Geometry("two", sources, primitives) +
                                   Geometry("poly", FloatSource("poly-pos", "0 0 0", 1, "X Y Z"),
                                            "<polylist count=\"1\"/>"))));
    EXPECT_TRUE(dae.reader->ReadGeometries());
    const auto& meshes = dae.reader->GetMeshes();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->GetName(), "two");
    EXPECT_EQ(meshes[1]->GetName(), "two");
    EXPECT_EQ(dae.reader->GetRegisteredName(meshes[0].get()), "two");
    EXPECT_EQ(dae.reader->GetRegisteredName(meshes[1].get()), "two_");
    const auto& entries = dae.reader->GetEntriesByGeometry().at("two");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].material, "red");
    EXPECT_EQ(entries[1].material, "blue");
    EXPECT_EQ(dae.reader->GetEntriesByGeometry().count("poly"), 0u);
}

TEST(DaeGeometry, BadPrimitivesFailWithoutAMesh)
{
    const std::string sources = FloatSource("b-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") +
                                FloatSource("b-n", "0 0 1", 1, "X Y Z");
    const std::string vertex = Input("VERTEX", "b-v", 0);
    struct Case
    {
        const char* what;
        std::string primitive;
    };
    const Case cases[] = {
        {"no count", "<triangles>" + vertex + "<p>0 1 2</p></triangles>"},
        {"no p", "<triangles count=\"1\">" + vertex + "</triangles>"},
        {"empty p", "<triangles count=\"1\">" + vertex + "<p></p></triangles>"},
        {"no inputs", "<triangles count=\"1\"><p>0 1 2</p></triangles>"},
        {"position index past the source",
         "<triangles count=\"1\">" + vertex + "<p>0 1 3</p></triangles>"},
        {"negative index", "<triangles count=\"1\">" + vertex + "<p>0 -1 2</p></triangles>"},
        {"normal index past the source", "<triangles count=\"1\">" + vertex +
                                             Input("NORMAL", "b-n", 1) +
                                             "<p>0 0 1 0 2 1</p></triangles>"},
        {"offset outside the group", "<triangles count=\"1\">" + vertex +
                                         Input("NORMAL", "b-n", 5) +
                                         "<p>0 0 1 0 2 0</p></triangles>"},
        {"huge count", "<triangles count=\"2147483647\">" + vertex + "<p>0 1</p></triangles>"},
    };
    for (const Case& c : cases)
    {
        TParsedDae dae(DaeDocumentText(Geometries(Geometry("b", sources, c.primitive))));
        EXPECT_FALSE(dae.reader->ReadGeometries()) << c.what;
        EXPECT_TRUE(dae.reader->GetMeshes().empty()) << c.what;
    }
    // A document without geometries builds nothing and succeeds.
    TParsedDae none(DaeDocumentText(""));
    EXPECT_TRUE(none.reader->ReadGeometries());
}

TEST(DaeGeometry, ShortIndexListsKeepTheirWholePrimitives)
{
    // Two triangles promised, one and a half given: the half is left out.
    const std::string sources = FloatSource("h-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z");
    TParsedDae dae(DaeDocumentText(Geometries(Geometry(
        "h", sources,
        "<triangles count=\"2\">" + Input("VERTEX", "h-v", 0) + "<p>0 1 2 2 1</p></triangles>"))));
    EXPECT_TRUE(dae.reader->ReadGeometries());
    EXPECT_EQ(OnlyMesh(dae).GetIndexList().size(), 3u);
}

// Faults met in files written by common 3D tools, each once read silently wrong.
TEST(DaeGeometry, SharedOffsetsStripsAndFansOfSeveralLists)
{
    const std::string sources = FloatSource("q-pos", "0 0 0 1 0 0 1 1 0 0 1 0", 4, "X Y Z") +
                                FloatSource("q-n", "0 0 1 0 0 1 0 0 1 0 0 1", 4, "X Y Z");
    const std::string shared = Input("VERTEX", "q-v", 0) + Input("NORMAL", "q-n", 0);
    struct Case
    {
        const char* what;
        std::string element;
        int type;
        size_t indices;
        int vertices;
    };
    const Case cases[] = {
        // Inputs sharing an offset make groups of one index, not of two.
        {"shared offset", "<triangles count=\"2\">" + shared + "<p>0 1 2 0 2 3</p></triangles>", 4,
         6, 4},
        // Each "p" is a strip of its own: two strips of two triangles join into one list.
        {"two strips",
         "<tristrips count=\"2\">" + shared + "<p>0 1 3 2</p><p>3 2 0 1</p>" + "</tristrips>", 4,
         12, 4},
        {"two fans", "<trifans count=\"2\">" + shared + "<p>0 1 2 3</p><p>2 3 0</p></trifans>", 4,
         9, 4},
        // One strip of any count is read whole and drawn as a strip.
        {"one strip", "<tristrips count=\"1\">" + shared + "<p>0 1 3 2</p></tristrips>", 5, 4, 4},
    };
    for (const Case& c : cases)
    {
        TParsedDae dae(DaeDocumentText(Geometries(Geometry("q", sources, c.element))));
        EXPECT_TRUE(dae.reader->ReadGeometries()) << c.what;
        const TMeshImpl& mesh = OnlyMesh(dae);
        EXPECT_EQ(mesh.GetPrimitiveType(), c.type) << c.what;
        EXPECT_EQ(mesh.GetIndexList().size(), c.indices) << c.what;
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices) << c.what;
    }

    // A strip's odd triangles swap two corners to keep the strip's winding.
    TParsedDae strips(DaeDocumentText(Geometries(Geometry("q", sources, cases[1].element))));
    strips.reader->ReadGeometries();
    const TMeshImpl& mesh = OnlyMesh(strips);
    auto position = [&](size_t i)
    {
        return mesh.GetLitVertices()[mesh.GetIndexList()[i]].x +
               10 * mesh.GetLitVertices()[mesh.GetIndexList()[i]].y;
    };
    // Triangle 1 of the first strip (1, 3, 2) is written as (3, 1, 2).
    EXPECT_FLOAT_EQ(position(3), 10.0f);
    EXPECT_FLOAT_EQ(position(4), 1.0f);
    EXPECT_FLOAT_EQ(position(5), 11.0f);
}

TEST(DaeGeometry, MeshesWithoutNormalsGetComputedOnes)
{
    // The lit mesh computes its own normals instead of keeping zeros. The triangle lies in the
    // z = 0 plane.
    const std::string sources = FloatSource("n-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z");
    const std::string geometry =
        "<geometry id=\"n\"><mesh>" + sources +
        "<vertices id=\"n-v\"><input semantic=\"POSITION\" source=\"#n-pos\"/></vertices>"
        "<triangles count=\"1\">" +
        Input("VERTEX", "n-v", 0) + "<p>0 1 2</p></triangles></mesh></geometry>";
    TParsedDae dae(DaeDocumentText(Geometries(geometry)));
    EXPECT_TRUE(dae.reader->ReadGeometries());
    const TMeshImpl& mesh = OnlyMesh(dae);
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_FLOAT_EQ(std::abs(mesh.GetLitVertices()[i].nz), 1.0f) << i;
}

TEST(DaeGeometry, InputsBesideThePositionsAreReadAtTheVertexIndex)
{
    // Exporters put texture coordinates, colours or normals in "vertices" beside the positions.
    // The triangle lies in the z = 0 plane: a computed normal is (0, 0, 1), the given one
    // (0, 1, 0).
    const std::string sources = FloatSource("v-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") +
                                FloatSource("v-n", "0 1 0 0 1 0 0 1 0", 3, "X Y Z") +
                                FloatSource("v-c", "1 0 0 0 1 0 0 0 1", 3, "R G B") +
                                FloatSource("v-uv", "0.25 0.75 0.5 0.5 1 1", 3, "S T") +
                                FloatSource("v-uv2", "0 0 0 0 0 0", 3, "S T");
    auto beside = [](const std::string& semantic, const std::string& source)
    { return "<input semantic=\"" + semantic + "\" source=\"#" + source + "\"/>"; };
    const std::string vertex = Input("VERTEX", "v-v", 0);
    struct Case
    {
        const char* what;
        std::string besidePositions;
        std::string inputs;
        const char* p;
        // What the vertex made from position 0 holds.
        bool colored;
        float u, v, ny;
    };
    const Case cases[] = {
        {"texture coordinates", beside("TEXCOORD", "v-uv"), vertex, "0 1 2", false, 0.25f, 0.25f,
         0.0f},
        {"normals", beside("NORMAL", "v-n"), vertex, "0 1 2", false, 0.0f, 0.0f, 1.0f},
        {"colours", beside("COLOR", "v-c"), vertex, "0 1 2", true, 0.0f, 0.0f, 0.0f},
        // Read at the index of the VERTEX input, not at the first of the group.
        {"vertex input second", beside("TEXCOORD", "v-uv"),
         Input("NORMAL", "v-n", 0) + Input("VERTEX", "v-v", 1), "2 0 1 1 0 2", false, 0.25f, 0.25f,
         1.0f},
        // The primitive's own input of a semantic comes first.
        {"own coordinates", beside("TEXCOORD", "v-uv"), vertex + Input("TEXCOORD", "v-uv2", 0, 0),
         "0 1 2", false, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::string geometry =
            "<geometry id=\"v\"><mesh>" + sources +
            "<vertices id=\"v-v\"><input semantic=\"POSITION\" source=\"#v-pos\"/>" +
            c.besidePositions + "</vertices><triangles count=\"1\">" + c.inputs + "<p>" + c.p +
            "</p></triangles></mesh></geometry>";
        TParsedDae dae(DaeDocumentText(Geometries(geometry)));
        EXPECT_TRUE(dae.reader->ReadGeometries()) << c.what;
        const TMeshImpl& mesh = OnlyMesh(dae);
        ASSERT_EQ(mesh.GetVertexCount(), 3) << c.what;
        ASSERT_EQ((mesh.GetColoredVertices() != nullptr), c.colored) << c.what;
        const int32_t first = dae.reader->GetPositionRemap(&mesh).at(0).at(0);
        if (c.colored)
        {
            EXPECT_EQ(mesh.GetColoredVertices()[first].color.GetR(), 255) << c.what;
            EXPECT_EQ(mesh.GetColoredVertices()[first].color.GetB(), 0) << c.what;
            continue;
        }
        const TLitVertex& v = mesh.GetLitVertices()[first];
        EXPECT_FLOAT_EQ(v.u, c.u) << c.what;
        EXPECT_FLOAT_EQ(v.v, c.v) << c.what;
        EXPECT_FLOAT_EQ(v.ny, c.ny) << c.what;
        EXPECT_FLOAT_EQ(std::abs(v.nz), c.ny == 0.0f ? 1.0f : 0.0f) << c.what;
    }
}

TEST(DaeGeometry, StripsWithoutNormalsAreLitAsTheirTriangles)
{
    // One quad in the z = 0 plane, written as one strip, one fan and the list of its two
    // triangles. The mesh computes a strip's normals without alternating its winding, so the
    // strip's two faces would cancel at their shared corners; read as the list of its faces,
    // every corner is lit from the front, as the list's are.
    const std::string sources = FloatSource("l-pos", "0 0 0 1 0 0 0 1 0 1 1 0", 4, "X Y Z");
    const std::string vertex = Input("VERTEX", "l-v", 0);
    const std::string elements[] = {
        "<tristrips count=\"2\">" + vertex + "<p>0 1 2 3</p></tristrips>",
        "<trifans count=\"2\">" + vertex + "<p>0 1 3 2</p></trifans>",
        "<triangles count=\"2\">" + vertex + "<p>0 1 2 2 1 3</p></triangles>",
    };
    for (const std::string& element : elements)
    {
        TParsedDae dae(DaeDocumentText(Geometries(Geometry("l", sources, element))));
        EXPECT_TRUE(dae.reader->ReadGeometries()) << element;
        const TMeshImpl& mesh = OnlyMesh(dae);
        ASSERT_EQ(mesh.GetVertexCount(), 4) << element;
        for (int i = 0; i < mesh.GetVertexCount(); ++i)
        {
            const TLitVertex& v = mesh.GetLitVertices()[i];
            EXPECT_FLOAT_EQ(v.nx, 0.0f) << element << " vertex " << i;
            EXPECT_FLOAT_EQ(v.ny, 0.0f) << element << " vertex " << i;
            EXPECT_FLOAT_EQ(v.nz, 1.0f) << element << " vertex " << i;
        }
    }
}
