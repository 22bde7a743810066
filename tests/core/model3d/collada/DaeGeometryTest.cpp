#include "ColladaTestSupport.h"

#include <gtest/gtest.h>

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

std::string Input(const std::string& semantic, const std::string& source, int offset,
                  int set = -1)
{
    std::string text = "<input semantic=\"" + semantic + "\" source=\"#" + source +
                       "\" offset=\"" + std::to_string(offset) + "\"";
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

const TDaePrimitiveMesh& OnlyMesh(const TParsedDae& dae)
{
    EXPECT_EQ(dae.reader->GetMeshes().size(), 1u);
    static const TDaePrimitiveMesh kNone;
    return dae.reader->GetMeshes().empty() ? kNone : *dae.reader->GetMeshes()[0];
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
    const TDaePrimitiveMesh& mesh = OnlyMesh(dae);
    EXPECT_EQ(mesh.name, "cube");
    EXPECT_EQ(mesh.primitiveType, TDaePrimitiveMesh::kTriangleList);
    EXPECT_FALSE(mesh.colored);
    EXPECT_EQ(mesh.VertexCount(), 24);
    EXPECT_EQ(mesh.indices.size(), 36u);
    // Every corner position is shared by three faces: three vertices each.
    EXPECT_EQ(mesh.positionRemap.size(), 8u);
    for (const auto& [position, vertices] : mesh.positionRemap)
        EXPECT_EQ(vertices.size(), 3u) << position;

    // The second triangle of the top face repeats corners 4 and 6: same vertices, new index.
    const TLitVertex& v = mesh.litVertices[mesh.indices[6]];
    EXPECT_EQ(v.nz, 1.0f);
    EXPECT_EQ(mesh.indices[9], mesh.indices[6]);
    EXPECT_EQ(mesh.indices[10], mesh.indices[8]);

    const auto& entries = dae.reader->GetEntriesByGeometry().at("cube");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].material, "wood");
    EXPECT_TRUE(entries[0].skeletonRoot.IsEmpty());
}

TEST(DaeGeometry, VertexValuesFollowTheInputs)
{
    const std::string sources =
        FloatSource("g-pos", "100 200 300", 1, "X Y Z") +
        FloatSource("g-n", "0 1 0", 1, "X Y Z") + FloatSource("g-c", "1 0.5 0", 1, "R G B") +
        FloatSource("g-uv", "0.25 0.75", 1, "S T") + FloatSource("g-uv2", "0.5 0.5", 1, "S T");
    const std::string tri = "<triangles count=\"1\">";
    const std::string p3 = "<p>0 0 0 0 0 0 0 0 0</p></triangles>";
    struct Case
    {
        const char* what;
        std::string inputs;
        bool colored;
    };
    const Case cases[] = {
        {"normal and colour: lit", Input("VERTEX", "g-v", 0) + Input("NORMAL", "g-n", 1) +
                                       Input("COLOR", "g-c", 2),
         false},
        {"colour only: coloured", Input("VERTEX", "g-v", 0) + Input("COLOR", "g-c", 1) +
                                      Input("TEXCOORD", "g-uv", 2, 0),
         true},
        // Set 1 is the lowest with a known source; the second normal widens the group.
        {"texture sets 1 and 2", Input("VERTEX", "g-v", 0) + Input("TEXCOORD", "g-uv", 1, 1) +
                                     Input("TEXCOORD", "g-uv2", 2, 2),
         false},
    };
    for (const Case& c : cases)
    {
        TParsedDae dae(DaeDocumentText(
            Geometries(Geometry("g", sources, tri + c.inputs + p3)), "0.01"));
        EXPECT_TRUE(dae.reader->ReadGeometries()) << c.what;
        const TDaePrimitiveMesh& mesh = OnlyMesh(dae);
        ASSERT_EQ(mesh.VertexCount(), 1) << c.what;
        EXPECT_EQ(mesh.colored, c.colored) << c.what;
        if (c.colored)
        {
            const TColoredVertex& v = mesh.coloredVertices[0];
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
            const TLitVertex& v = mesh.litVertices[0];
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
    std::string zUp =
        DaeDocumentText(Geometries(Geometry("g", sources, tri + inputs + "<p>0 0 0 0 0 0</p></triangles>")));
    zUp.insert(zUp.find("<library"), "<asset><up_axis>Z_UP</up_axis></asset>");
    TParsedDae z(zUp);
    EXPECT_TRUE(z.reader->ReadGeometries());
    EXPECT_FLOAT_EQ(OnlyMesh(z).litVertices[0].y, 200.0f);
    EXPECT_FLOAT_EQ(OnlyMesh(z).litVertices[0].ny, 1.0f);
}

TEST(DaeGeometry, PrimitiveKindsCountTheirIndices)
{
    const std::string sources = FloatSource("s-pos", "0 0 0 1 0 0 1 1 0 0 1 0 2 2 0 3 3 0", 6,
                                            "X Y Z");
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
        // A strip of 4 triangles over three inputs reads 18 indices.
        {"tristrips", 4, 3, "0 0 0 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 9 9 9", 5, 6, 6},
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
        const TDaePrimitiveMesh& mesh = OnlyMesh(dae);
        EXPECT_EQ(mesh.primitiveType, c.type) << c.element;
        EXPECT_EQ(mesh.indices.size(), c.indices) << c.element;
        EXPECT_EQ(mesh.VertexCount(), c.vertices) << c.element;
    }
}

TEST(DaeGeometry, TwoMaterialsMakeTwoMeshesWithFreeNames)
{
    const std::string sources = FloatSource("two-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z");
    const std::string primitives =
        "<triangles material=\"red\" count=\"1\">" + Input("VERTEX", "two-v", 0) +
        "<p>0 1 2</p></triangles><triangles material=\"blue\" count=\"1\">" +
        Input("VERTEX", "two-v", 0) + "<p>2 1 0</p></triangles>"
        // Polygon lists are not read, and are no error.
        "<polylist count=\"1\">" + Input("VERTEX", "two-v", 0) +
        "<vcount>3</vcount><p>0 1 2</p></polylist>";
    TParsedDae dae(DaeDocumentText(Geometries(Geometry("two", sources, primitives) +
                                              Geometry("poly", "", "<polylist count=\"1\"/>"))));
    EXPECT_TRUE(dae.reader->ReadGeometries());
    const auto& meshes = dae.reader->GetMeshes();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->name, "two");
    EXPECT_EQ(meshes[1]->name, "two");
    EXPECT_EQ(meshes[0]->registeredName, "two");
    EXPECT_EQ(meshes[1]->registeredName, "two_");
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
    EXPECT_EQ(OnlyMesh(dae).indices.size(), 3u);
}
