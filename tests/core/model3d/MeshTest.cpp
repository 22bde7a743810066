// Meshes: normal generation, their K3D messages both ways, and the meshes a message cannot make.

#include "core/files/TAssetManager.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/mesh.pb.h"
#include "core/platform/Log.h"
#include "core/platform/TVec.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TS50
{
namespace
{

// Builds a lit vertex whose normal defaults to zero, which the mesh treats as missing. The texture
// coordinates follow the position (x * 0.5, y * 0.25), so (1, 0, 2) gets (0.5, 0).
TLitVertex Lit(float x, float y, float z, float nx = 0, float ny = 0, float nz = 0)
{
    return TLitVertex{x, y, z, nx, ny, nz, x * 0.5f, y * 0.25f};
}

TVec3 NormalOf(const TLitVertex& v)
{
    return TVec3(v.nx, v.ny, v.nz);
}

// Copies the vertices into the raw array that the TMeshImpl constructor takes, with the count
// taken from the vector; the mesh name is always "m".
std::shared_ptr<TMeshImpl> LitMesh(std::vector<TLitVertex> vertices, std::vector<uint16_t> indices,
                                   int primitiveType)
{
    auto* array = new TLitVertex[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), array);
    return std::make_shared<TMeshImpl>("m", array, int(vertices.size()), indices, primitiveType);
}

void ExpectNear(const TVec3& a, const TVec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

// The expected normals use the same unnormalised cross products, whose lengths are twice each
// triangle's area, so the larger face weighs more in the sum at shared vertices.
TEST(MeshNormals, GeneratedOnlyForTrianglesAndOnlyWhereMissing)
{
    // Two triangles sharing the edge 1-2: one in the z = 0 plane (area 0.5, normal +z), one
    // folded up (area 1, normal +x after the cross product's order). The shared vertices get
    // the area-weighted sum, normalised.
    auto folded = LitMesh({Lit(0, 0, 0), Lit(1, 0, 0), Lit(0, 1, 0), Lit(1, 0, 2)},
                          {0, 1, 2, 2, 1, 3}, kPrimTriangleList);
    const TVec3 first = Cross(TVec3(1, 0, 0), TVec3(0, 1, 0));
    const TVec3 second = Cross(TVec3(1, -1, 0), TVec3(1, -1, 2));
    // Vertices 1 and 2 belong to both triangles: (0, 0, 1) + (-2, -2, 0) = (-2, -2, 1), which has
    // length 3, so their unit normal is (-2/3, -2/3, 1/3).
    TVec3 shared = first + second;
    ExpectNear(NormalOf(folded->GetLitVertices()[0]), TVec3(0, 0, 1));
    ExpectNear(NormalOf(folded->GetLitVertices()[1]), shared.Normalize());
    // Normalize on the line above changed shared in place, so vertex 2 is checked against the same
    // unit vector as vertex 1.
    ExpectNear(NormalOf(folded->GetLitVertices()[2]), shared);
    // Vertex 3 lies only in the second triangle, so it gets that face's direction alone; the copy
    // leaves second itself unnormalised.
    TVec3 last = second;
    ExpectNear(NormalOf(folded->GetLitVertices()[3]), last.Normalize());

    // Given normals stay bit for bit, also when other vertices lack theirs.
    auto mixed = LitMesh({Lit(0, 0, 0, 0.3f, 0.4f, 0.5f), Lit(1, 0, 0), Lit(0, 1, 0)}, {0, 1, 2},
                         kPrimTriangleList);
    // Exact equality, not a tolerance: a vertex that already has a nonzero normal is left
    // untouched, even when its neighbours get generated ones.
    EXPECT_EQ(NormalOf(mixed->GetLitVertices()[0]), TVec3(0.3f, 0.4f, 0.5f));
    ExpectNear(NormalOf(mixed->GetLitVertices()[1]), TVec3(0, 0, 1));

    // A flat strip of four: (0,1,2) and (1,2,3) in that order face opposite ways, so the shared
    // vertices sum to zero and stay zero.
    auto strip = LitMesh({Lit(0, 0, 0), Lit(1, 0, 0), Lit(0, 1, 0), Lit(1, 1, 0)}, {0, 1, 2, 3},
                         kPrimTriangleStrip);
    // The strip's second triangle (1, 2, 3) is taken without reversing its winding, giving (0, 0,
    // -1) against the first triangle's (0, 0, 1). Their sum at vertices 1 and 2 is the zero
    // vector, which is kept rather than normalised.
    EXPECT_EQ(NormalOf(strip->GetLitVertices()[1]), TVec3(0, 0, 0));
    EXPECT_EQ(NormalOf(strip->GetLitVertices()[2]), TVec3(0, 0, 0));
    ExpectNear(NormalOf(strip->GetLitVertices()[0]), TVec3(0, 0, 1));
    ExpectNear(NormalOf(strip->GetLitVertices()[3]), TVec3(0, 0, -1));

    // A fan shares its first index.
    auto fan = LitMesh({Lit(0, 0, 0), Lit(1, 0, 0), Lit(1, 1, 0), Lit(0, 1, 0)}, {0, 1, 2, 3},
                       kPrimTriangleFan);
    // Triangles (0, 1, 2) and (0, 2, 3) both face +z, so every vertex, the shared hub 0 included,
    // ends at (0, 0, 1).
    for (int i = 0; i < 4; ++i)
        ExpectNear(NormalOf(fan->GetLitVertices()[i]), TVec3(0, 0, 1));

    // No faces: lines, points, fewer than three indices, an index past the vertices.
    const struct
    {
        std::vector<uint16_t> indices;
        int primitiveType;
    } faceless[] = {{{0, 1, 1, 2}, kPrimLineList},
                    {{0, 1, 2}, kPrimPointList},
                    {{0, 1}, kPrimTriangleList},
                    {{0, 1, 9}, kPrimTriangleList}};
    // No case makes a triangle: line and point lists never do, two indices cannot fill one, and
    // index 9 lies past the three vertices. Every normal stays zero, and the primitive type is
    // printed to name the failing case.
    for (const auto& c : faceless)
    {
        auto mesh = LitMesh({Lit(0, 0, 0), Lit(1, 0, 0), Lit(0, 1, 0)}, c.indices, c.primitiveType);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(NormalOf(mesh->GetLitVertices()[i]), TVec3(0, 0, 0)) << c.primitiveType;
    }
}

// Sends the log to a fresh temporary folder for each test, so Log() reads only the lines that test
// produced; TearDown clears the directory setting again. mAssets is the asset manager the tests
// query for meshes registered by CreateFromProto.
class MeshMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mFolder.Path().empty());
        SetLogDirectory(mFolder.Path().c_str());
    }
    void TearDown() override { SetLogDirectory(nullptr); }
    std::string Log() const
    {
        std::ifstream in(GetLogPath().CStr());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Sets only the position of a new vertex and leaves every other vertex field unset in the
    // message.
    static void AddVertex(TsProtoBuf::Mesh& message, float x, float y, float z)
    {
        TsProtoBuf::Vec3* position = message.add_vertices()->mutable_position();
        position->set_x(x);
        position->set_y(y);
        position->set_z(z);
    }

    TAssetManager mAssets;
    TTempFolder mFolder;
};

// In the message, lit vertices carry vertex type 1 and coloured ones type 2. After a
// serialise-and-parse trip, each mesh must come back with the same name, primitive type, indices
// and vertex bytes.
TEST_F(MeshMessages, BothVertexFormatsRoundTripAndRegisterUnderTheirContainer)
{
    auto* lit =
        new TLitVertex[3]{Lit(0, 0, 0, 0, 0, 1), Lit(1, 0, 0, 0, 1, 0), Lit(0, 1, 0, 1, 0, 0)};
    auto* coloured = new TColoredVertex[3]{{0, 0, 0, TColor32(0x80FF0000), 0.25f, 0.5f},
                                           {1, 2, 3, TColor32(0xFF00FF00), 1, 0},
                                           {-1, -2, -3, TColor32(0), 0, 1}};
    const std::shared_ptr<TMeshImpl> meshes[] = {
        std::make_shared<TMeshImpl>("lit", lit, 3, std::vector<uint16_t>{0, 1, 2},
                                    kPrimTriangleList),
        std::make_shared<TMeshImpl>("coloured", coloured, 3, std::vector<uint16_t>{2, 1, 0, 1},
                                    kPrimLineStrip)};
    for (const auto& mesh : meshes)
    {
        TsProtoBuf::Mesh message;
        mesh->WriteProto(&message);
        EXPECT_TRUE(message.IsInitialized());
        EXPECT_EQ(message.vertex_type(), mesh->GetLitVertices() ? 1 : 2);
        // Through the wire, as the loader gets it.
        TsProtoBuf::Mesh parsed;
        ASSERT_TRUE(parsed.ParseFromString(message.SerializeAsString()));
        std::shared_ptr<TMesh> read = TMesh::CreateFromProto("models/box.k3d", parsed);
        ASSERT_TRUE(read);
        EXPECT_STREQ(read->GetClassName(), "TMesh");
        EXPECT_EQ(read->GetName(), mesh->GetName());
        EXPECT_EQ(static_cast<TMeshImpl&>(*read).GetPrimitiveType(), mesh->GetPrimitiveType());
        EXPECT_EQ(static_cast<TMeshImpl&>(*read).GetIndexList(), mesh->GetIndexList());
        ASSERT_EQ(read->GetVertexCount(), 3);
        ASSERT_EQ(!read->GetLitVertices(), !mesh->GetLitVertices());
        ASSERT_EQ(!read->GetColoredVertices(), !mesh->GetColoredVertices());
        const size_t bytes = read->GetLitVertices() ? sizeof(TLitVertex) : sizeof(TColoredVertex);
        const void* a = read->GetLitVertices() ? static_cast<const void*>(read->GetLitVertices())
                                               : read->GetColoredVertices();
        const void* b = mesh->GetLitVertices() ? static_cast<const void*>(mesh->GetLitVertices())
                                               : mesh->GetColoredVertices();
        // memcmp over all three vertices compares every field, including the coloured vertices'
        // packed colours and the lit vertices' texture coordinates.
        EXPECT_EQ(memcmp(a, b, 3 * bytes), 0) << mesh->GetName().CStr();
        // The read mesh is registered under the container path followed by its name in angle
        // brackets, for example "models/box.k3d<lit>".
        EXPECT_EQ(mAssets.FindAsset(TString("models/box.k3d<") + mesh->GetName() + ">"), read);
    }
}

TEST_F(MeshMessages, DefaultsAndIndicesCutToSixteenBits)
{
    TsProtoBuf::Mesh message;
    message.set_name("big");
    // 4465 vertices make 4464 the last valid index.
    for (int i = 0; i < 4465; ++i)
        AddVertex(message, float(i), 0, 0);
    // 70000 does not fit in 16 bits. Cut to 16 bits it becomes 70000 - 65536 = 4464, exactly the
    // last vertex, so the bounds check passes and the list reads {4464, 0, 1}.
    message.add_indices(70000);
    message.add_indices(0);
    message.add_indices(1);
    std::shared_ptr<TMesh> mesh = TMesh::CreateFromProto("c", message);
    ASSERT_TRUE(mesh);
    auto& impl = static_cast<TMeshImpl&>(*mesh);
    EXPECT_EQ(impl.GetIndexList(), (std::vector<uint16_t>{4464, 0, 1}));
    // Absent type fields: a lit triangle list.
    EXPECT_EQ(impl.GetPrimitiveType(), kPrimTriangleList);
    EXPECT_TRUE(impl.GetLitVertices());
    // A mesh made from a message is loaded at once, and calling Load on it still reports success.
    EXPECT_EQ(impl.GetLoadState(), TAsset::kLoaded);
    EXPECT_TRUE(impl.Load());
}

TEST_F(MeshMessages, MeshesThatCannotBeMadeGiveNothing)
{
    // A message with no vertices makes no mesh, and the log check below shows that no line names
    // it.
    TsProtoBuf::Mesh empty;
    empty.set_name("empty");
    EXPECT_FALSE(TMesh::CreateFromProto("c", empty));

    TsProtoBuf::Mesh third;
    third.set_name("third");
    AddVertex(third, 0, 0, 0);
    third.set_vertex_type(TsProtoBuf::VERTEX_TYPE_3);
    // A vertex type the code does not know makes creation fail, and the numeric type is logged.
    EXPECT_FALSE(TMesh::CreateFromProto("c", third));

    // An index that the vertices do not reach would send the device past the array.
    TsProtoBuf::Mesh beyond;
    beyond.set_name("beyond");
    AddVertex(beyond, 0, 0, 0);
    AddVertex(beyond, 1, 0, 0);
    for (uint32_t index : {0u, 1u, 2u})
        beyond.add_indices(index);
    // Two vertices reach only indices 0 and 1, so index 2 refuses the mesh, and nothing is
    // registered under "c<beyond>".
    EXPECT_FALSE(TMesh::CreateFromProto("c", beyond));
    EXPECT_FALSE(mAssets.FindAsset("c<beyond>"));

    // Log() reads the whole file, and each expected text is searched for as a substring, so other
    // lines in between do not matter.
    const std::string log = Log();
    EXPECT_NE(log.find("TMeshImpl : Attempt to create a mesh with unknown vertex type 3"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("TMeshImpl : Mesh beyond has index 2 beyond its 2 vertices"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("empty"), std::string::npos);
}

} // namespace
} // namespace TS50
