// Skin controllers read from generated documents: the weights each welded vertex gets, the
// bind matrices, the sharing and naming of skin meshes, and the faults a damaged skin holds.

#include "core/model3d/TBone.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Three positions, each with three normals; the first triangle welds position 0 into three
// vertices (one per normal), the second uses positions 1 and 2 and position 0 again.
const std::string kTriangles = "<p>0 0 0 1 0 2 1 0 2 1 0 2</p>";

struct TSkinDoc
{
    // Joint and weight pairs per position: "vcount" and "v".
    std::string vcount = "6 1 0";
    std::string v = "0 0 1 1 2 2 3 3 4 4 5 5 2 6";
    std::string weights = "0.3 0.25 0.2 0.1 0.1 0.05 0.4";
    std::string inverseBinds;
    std::string inverseBindParam = "<param name=\"TRANSFORM\" type=\"float4x4\"/>";
    std::string bindShape;
    std::string meter;
    // Each primitive of the geometry makes a mesh, and so a skin mesh.
    int primitives = 1;

    std::string Text() const
    {
        std::string matrices = inverseBinds;
        if (matrices.empty())
            for (int j = 0; j < 6; ++j)
                matrices += "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";
        std::string triangles;
        for (int p = 0; p < primitives; ++p)
            triangles += "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#g-v\" "
                         "offset=\"0\"/><input semantic=\"NORMAL\" source=\"#g-n\" "
                         "offset=\"1\"/>" +
                         kTriangles + "</triangles>";
        const int matrixCount =
            static_cast<int>(std::count(matrices.begin(), matrices.end(), ' ')) / 16;
        return DaeDocumentText(
            "<library_geometries><geometry id=\"g\"><mesh>" +
                FloatSource("g-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") +
                FloatSource("g-n", "0 0 1 0 1 0 1 0 0", 3, "X Y Z") +
                "<vertices id=\"g-v\"><input semantic=\"POSITION\" source=\"#g-pos\"/>"
                "</vertices>" +
                triangles +
                "</mesh></geometry></library_geometries>"
                "<library_controllers><controller id=\"c\"><skin source=\"#g\">" +
                bindShape +
                "<source id=\"c-j\"><Name_array id=\"c-j-a\" count=\"6\">j0 j1 j2 j3 j4 j5 "
                "</Name_array><technique_common><accessor source=\"#c-j-a\" count=\"6\">"
                "<param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>"
                "<source id=\"c-m\"><float_array id=\"c-m-a\" count=\"" +
                std::to_string(matrixCount * 16) + "\">" + matrices +
                "</float_array><technique_common><accessor source=\"#c-m-a\" count=\"" +
                std::to_string(matrixCount) + "\" stride=\"16\">" + inverseBindParam +
                "</accessor></technique_common></source>" +
                FloatSource("c-w", weights, 7, "WEIGHT") +
                "<joints><input semantic=\"JOINT\" source=\"#c-j\"/>"
                "<input semantic=\"INV_BIND_MATRIX\" source=\"#c-m\"/></joints>"
                "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#c-j\" "
                "offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#c-w\" offset=\"1\"/>"
                "<vcount>" +
                vcount + "</vcount><v>" + v +
                "</v></vertex_weights></skin></controller></library_controllers>",
            meter);
    }
};

// The skin meshes of the controller, read as a scene's instance would ask for them.
std::vector<std::shared_ptr<TSkinMesh>> SkinMeshes(TParsedDae& dae)
{
    EXPECT_TRUE(dae.reader->ReadGeometries());
    TDaeReader::TEntries entries;
    dae.reader->GetControllerEntries("c", "root", &entries);
    std::vector<std::shared_ptr<TSkinMesh>> meshes;
    for (const TDaeMeshEntry& entry : entries)
    {
        EXPECT_EQ(entry.skeletonRoot, "root");
        meshes.push_back(std::dynamic_pointer_cast<TSkinMesh>(entry.mesh));
    }
    return meshes;
}

// The record of every vertex made from the source position.
std::vector<TSkinVertex> RecordsOf(TParsedDae& dae, const TSkinMesh& skin, int position)
{
    std::vector<TSkinVertex> records;
    for (int32_t vertex : dae.reader->GetPositionRemap(skin.GetSource().get()).at(position))
        records.push_back(skin.GetSkinVertices()[static_cast<size_t>(vertex)]);
    return records;
}

void ExpectRecord(const TSkinVertex& record, std::vector<int> joints, std::vector<float> weights,
                  const char* what)
{
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(record.boneIndices[k], joints[static_cast<size_t>(k)]) << what << " slot " << k;
        EXPECT_NEAR(record.weights[k], weights[static_cast<size_t>(k)], 1e-6f)
            << what << " slot " << k;
    }
}

} // namespace

TEST(DaeSkin, WeightsAreSortedCutToFourAndRenormalised)
{
    TParsedDae dae{TSkinDoc().Text()};
    const auto meshes = SkinMeshes(dae);
    ASSERT_EQ(meshes.size(), 1u);
    const TSkinMesh& skin = *meshes[0];
    EXPECT_EQ(skin.GetName(), "c");
    EXPECT_EQ(skin.GetBoneNames().size(), 6u);

    // Six influences keep the four strongest over their sum; of the two 0.1s the larger joint.
    const std::vector<TSkinVertex> welded = RecordsOf(dae, skin, 0);
    ASSERT_EQ(welded.size(), 3u);
    for (const TSkinVertex& record : welded)
        ExpectRecord(record, {0, 1, 2, 4},
                     {0.3f / 0.85f, 0.25f / 0.85f, 0.2f / 0.85f, 0.1f / 0.85f},
                     "six influences, welded thrice");
    // One influence weighs all; the other slots name the bind shape.
    ExpectRecord(RecordsOf(dae, skin, 1)[0], {2, 65535, 65535, 65535}, {1, 0, 0, 0}, "one");
    // No influence keeps the default record.
    ExpectRecord(RecordsOf(dae, skin, 2)[0], {65535, 65535, 65535, 65535}, {1, 0, 0, 0}, "none");
}

TEST(DaeSkin, SkinMeshesAreSharedAndNamedLikeMeshes)
{
    TSkinDoc doc;
    doc.primitives = 2;
    TParsedDae dae{doc.Text()};
    const auto first = SkinMeshes(dae);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(dae.reader->GetRegisteredName(first[0].get()), "c");
    EXPECT_EQ(dae.reader->GetRegisteredName(first[1].get()), "c_");
    // A second instance copies the entries: the same skin meshes, nothing built again.
    TDaeReader::TEntries again;
    EXPECT_TRUE(dae.reader->GetControllerEntries("c", "other", &again));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].mesh, first[0]);
    EXPECT_EQ(again[0].skeletonRoot, "other");
    // Two plain meshes and two skin meshes.
    EXPECT_EQ(dae.reader->GetMeshes().size(), 4u);
    TDaeReader::TEntries none;
    EXPECT_FALSE(dae.reader->GetControllerEntries("nothing", "root", &none));
    EXPECT_TRUE(none.empty());
}

TEST(DaeSkin, BindMatricesTakeTheUnitAndTheBindShape)
{
    TSkinDoc doc;
    doc.meter = "0.01";
    doc.inverseBinds = "1 0 0 0 0 1 0 -100 0 0 1 0 0 0 0 1 ";
    doc.v = "0 0";
    doc.vcount = "1 0 0";
    TParsedDae dae{doc.Text()};
    auto meshes = SkinMeshes(dae);
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_EQ(meshes[0]->GetBoneMatrices().size(), 1u);
    EXPECT_NEAR(meshes[0]->GetBoneMatrices()[0].inverseBind.m[1].w, -1.0f, 1e-6f);

    // The bind shape (itself scaled by the unit) comes after: a shift of 200 units in x.
    doc.bindShape = "<bind_shape_matrix>1 0 0 200 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>";
    TParsedDae shaped{doc.Text()};
    meshes = SkinMeshes(shaped);
    ASSERT_EQ(meshes.size(), 1u);
    const TMat4& m = meshes[0]->GetBoneMatrices()[0].inverseBind;
    EXPECT_NEAR(m.m[0].w, 2.0f, 1e-5f);
    EXPECT_NEAR(m.m[1].w, -1.0f, 1e-5f);
}

TEST(DaeSkin, DamagedSkinsReadNothingOutsideTheirLists)
{
    struct Case
    {
        const char* what;
        std::string vcount, v, weights;
        std::vector<int> joints;
        std::vector<float> kept;
    };
    const Case cases[] = {
        // Weights that sum to 0 are kept as they are.
        {"zero sum",
         "2 0 0",
         "0 0 1 1",
         "0.5 -0.5 0 0 0 0 0",
         {0, 1, 65535, 65535},
         {0.5f, -0.5f, 0, 0}},
        {"joint past the joints",
         "2 0 0",
         "9 0 1 1",
         "0.3 0.25 0 0 0 0 0",
         {1, 65535, 65535, 65535},
         {1, 0, 0, 0}},
        {"weight past the weights",
         "2 0 0",
         "0 0 1 99",
         "0.3 0.25 0 0 0 0 0",
         {0, 65535, 65535, 65535},
         {1, 0, 0, 0}},
        {"negative weight index",
         "2 0 0",
         "0 -4 1 1",
         "0.3 0.25 0 0 0 0 0",
         {1, 65535, 65535, 65535},
         {1, 0, 0, 0}},
        // The bind shape's own index is a joint of its own.
        {"bind shape joint",
         "2 0 0",
         "-1 0 1 1",
         "0.3 0.25 0 0 0 0 0",
         {65535, 1, 65535, 65535},
         {0.3f / 0.55f, 0.25f / 0.55f, 0, 0}},
        // A count running past "v" ends the pairs there.
        {"count past v",
         "1000000 5 5",
         "3 0",
         "0.3 0.25 0 0 0 0 0",
         {3, 65535, 65535, 65535},
         {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        TSkinDoc doc;
        doc.vcount = c.vcount;
        doc.v = c.v;
        doc.weights = c.weights;
        TParsedDae dae{doc.Text()};
        const auto meshes = SkinMeshes(dae);
        ASSERT_EQ(meshes.size(), 1u) << c.what;
        ExpectRecord(RecordsOf(dae, *meshes[0], 0)[0], c.joints, c.kept, c.what);
        ExpectRecord(RecordsOf(dae, *meshes[0], 1)[0], {65535, 65535, 65535, 65535}, {1, 0, 0, 0},
                     c.what);
    }

    // Inverse binds of fewer than sixteen numbers each build no skin mesh.
    TSkinDoc shortMatrices;
    shortMatrices.inverseBindParam = "<param name=\"A\" type=\"float4x3\"/>";
    TParsedDae dae{shortMatrices.Text()};
    EXPECT_TRUE(SkinMeshes(dae).empty());
}

TEST(DaeSkin, TheBindShapeShareOfAVertexStaysInPlace)
{
    // Position 0 follows j0 fully, position 1 half j0 and half the bind shape, position 2 has
    // no influence. j0 moves up by 1.
    TSkinDoc doc;
    doc.vcount = "1 2 0";
    doc.v = "0 0 0 1 -1 1";
    doc.weights = "1 0.5 0 0 0 0 0";
    TParsedDae dae{doc.Text()};
    const auto meshes = SkinMeshes(dae);
    ASSERT_EQ(meshes.size(), 1u);
    TMat4 up;
    up.m[1].w = 1.0f;
    auto skeleton = std::make_shared<TSkeleton>(
        TString("s"), std::vector<TBone>{TBone(TString("j0"), TString("n0"), -1, up)});
    meshes[0]->ApplySkeleton(skeleton);
    auto yOf = [&](int position)
    {
        const int32_t vertex =
            dae.reader->GetPositionRemap(meshes[0]->GetSource().get()).at(position).front();
        return meshes[0]->GetLitVertices()[vertex].y;
    };
    EXPECT_NEAR(yOf(0), 1.0f, 1e-6f);
    EXPECT_NEAR(yOf(1), 0.5f, 1e-6f);
    EXPECT_NEAR(yOf(2), 1.0f, 1e-6f);
}
