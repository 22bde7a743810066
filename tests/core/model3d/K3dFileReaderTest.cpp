#include "tests/core/model3d/K3dTestBytes.h"

#include "core/model3d/K3dFileReader.h"
#include "tools/k3d_fixtures/K3dSamples.h"

#include <gtest/gtest.h>

#include <vector>

using namespace TS50;
using k3dtest::Bytes;
using k3dtest::Hex;

namespace
{

bool Parse(const std::string& bytes, TsProtoBuf::K3dFile& file)
{
    return ParseK3dFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file,
                        "test.k3d");
}

bool Parses(const std::string& bytes)
{
    TsProtoBuf::K3dFile file;
    return Parse(bytes, file);
}

// An Effect chain of the given number of passes, each holding only its render states.
TsProtoBuf::K3dFile ModelWithChain(int passes)
{
    TsProtoBuf::K3dFile file;
    TsProtoBuf::Model_MeshData* entry = file.add_models()->add_meshes();
    entry->set_mesh_name("m");
    TsProtoBuf::Effect* effect = entry->mutable_effect();
    for (int i = 0; i < passes; ++i)
    {
        effect->mutable_abstract_effect()->set_z_test(true);
        if (i + 1 < passes)
            effect = effect->mutable_next_effect();
    }
    return file;
}

} // namespace

TEST(K3dFileReader, SamplesRoundTripThroughTheLiteRuntime)
{
    for (const TsProtoBuf::K3dFile& sample :
         {cvtools::MakeMeshSample(), cvtools::MakeModelSample(), cvtools::MakeAnimationSample()})
    {
        const std::string bytes = sample.SerializeAsString();
        TsProtoBuf::K3dFile parsed;
        ASSERT_TRUE(Parse(bytes, parsed));
        EXPECT_EQ(parsed.SerializeAsString(), bytes);
    }
    TsProtoBuf::K3dFile model;
    ASSERT_TRUE(Parse(cvtools::MakeModelSample().SerializeAsString(), model));
    ASSERT_EQ(model.models_size(), 1);
    const TsProtoBuf::Effect& effect = model.models(0).meshes(0).effect();
    EXPECT_TRUE(effect.next_effect().has_inking_effect());
    EXPECT_EQ(effect.next_effect().inking_effect().line_width(), 3.0f);
    EXPECT_TRUE(effect.next_effect().next_effect().has_abstract_effect());
}

TEST(K3dFileReader, SmallFilesOfTheFormat)
{
    TsProtoBuf::K3dFile file;
    EXPECT_TRUE(Parse("", file));
    EXPECT_EQ(file.ByteSizeLong(), 0u);

    // One camera named "c", without a transform.
    ASSERT_TRUE(Parse(Bytes({0x12, 0x03, 0x0A, 0x01, 0x63}), file));
    ASSERT_EQ(file.cameras_size(), 1);
    EXPECT_EQ(file.cameras(0).name(), "c");
    EXPECT_FALSE(file.cameras(0).has_transform());

    // A mesh without vertex and primitive types is a lit triangle list; a primitive type of 9
    // is dropped and reads as the default too.
    ASSERT_TRUE(Parse(Bytes({0x1A, 0x03, 0x0A, 0x01, 0x6D}), file));
    EXPECT_EQ(file.meshes(0).vertex_type(), TsProtoBuf::VERTEX_LIT);
    EXPECT_EQ(file.meshes(0).primitive_type(), TsProtoBuf::TRIANGLE_LIST);
    ASSERT_TRUE(Parse(Bytes({0x1A, 0x05, 0x0A, 0x01, 0x6D, 0x28, 0x09}), file));
    EXPECT_FALSE(file.meshes(0).has_primitive_type());
    EXPECT_EQ(file.meshes(0).primitive_type(), TsProtoBuf::TRIANGLE_LIST);

    // A model needs no name.
    EXPECT_TRUE(Parses(Bytes({0x2A, 0x00})));
}

TEST(K3dFileReader, MissingRequiredFieldFailsTheWholeFile)
{
    TsProtoBuf::K3dFile file;
    const std::string cases[] = {
        Bytes({0x12, 0x00}),                               // camera without name
        Bytes({0x1A, 0x05, 0x0A, 0x01, 0x6D, 0x12, 0x00}), // vertex without position
        // vertex whose position has x and y only
        Bytes({0x1A, 0x11, 0x0A, 0x01, 0x6D, 0x12, 0x0C, 0x0A, 0x0A, 0x0D, 0, 0, 0, 0, 0x15, 0, 0,
               0, 0}),
        Bytes({0x22, 0x03, 0x0A, 0x01, 0x73}), // skin without its mesh
    };
    for (const std::string& bytes : cases)
    {
        EXPECT_FALSE(Parse(bytes, file)) << Hex(bytes);
        EXPECT_EQ(file.ByteSizeLong(), 0u) << "no partial result";
    }
}

TEST(K3dFileReader, DamagedAndOversizedInputIsRefused)
{
    const std::string good = cvtools::MakeModelSample().SerializeAsString();
    // Every cut of a valid file either fails or happens to end on a field boundary; none may
    // crash, and cutting inside the first record always fails.
    for (size_t cut = 1; cut < good.size(); ++cut)
        Parses(good.substr(0, cut));
    EXPECT_FALSE(Parses(good.substr(0, 3)));
    EXPECT_FALSE(Parses(good.substr(0, good.size() - 1)));

    EXPECT_FALSE(
        Parses(Bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})))
        << "malformed varint";
    EXPECT_FALSE(Parses(Bytes({0x12, 0x05, 0x0A, 0x01, 0x63}))) << "length past the end";
    EXPECT_FALSE(Parses(Bytes({0x0C}))) << "end-group tag at the top level";

    std::vector<uint8_t> big(kMaxK3dFileBytes + 1, 0);
    TsProtoBuf::K3dFile file;
    EXPECT_FALSE(ParseK3dFile(big.data(), big.size(), file, "big.k3d"));
}

TEST(K3dFileReader, NestingIsLimited)
{
    // Model, mesh entry, then one level per pass and one for the last pass's states: 61
    // passes reach the 64th level below the root, 62 one more.
    EXPECT_TRUE(Parses(ModelWithChain(61).SerializeAsString()));
    EXPECT_FALSE(Parses(ModelWithChain(62).SerializeAsString()));
}

TEST(K3dFileReader, WireDetailsOfObjects)
{
    TsProtoBuf::Mesh mesh;
    mesh.set_name("m");
    EXPECT_EQ(Hex(mesh.SerializeAsString()), "0A 01 6D") << "no indices, no field 4";
    for (uint32_t i : {0u, 1u, 2u})
        mesh.add_indices(i);
    EXPECT_EQ(Hex(mesh.SerializeAsString()), "0A 01 6D 22 03 00 01 02");

    TsProtoBuf::Skeleton_Bone bone;
    bone.set_parent(-1);
    EXPECT_EQ(Hex(bone.SerializePartialAsString()), "18 FF FF FF FF FF FF FF FF FF 01");

    // Field 4 of a bone and field 6 of the root are skipped; the rest loads.
    TsProtoBuf::K3dFile file;
    const std::string bytes = Bytes({0x32, 0x01, 0x00,       // field 6 of the root
                                     0x0A, 0x02, 0x0A, 0x00, // animation named ""
                                     0x2A, 0x0F, 0x1A, 0x0D, 0x0A, 0x01, 0x73, 0x12, 0x08,
                                     0x0A, 0x01, 0x6A, 0x12, 0x01, 0x6E, 0x20, 0x05});
    ASSERT_TRUE(Parse(bytes, file)) << Hex(bytes);
    ASSERT_EQ(file.models(0).skeleton().bones_size(), 1);
    EXPECT_EQ(file.models(0).skeleton().bones(0).node_name(), "n");
    EXPECT_EQ(file.models(0).skeleton().bones(0).parent(), 0) << "absent parent is bone 0";
    EXPECT_EQ(file.animations_size(), 1);

    // A skin whose mesh occurs twice holds one mesh: the vertex lists join, the later name wins.
    TsProtoBuf::Mesh first, second;
    first.set_name("a");
    second.set_name("b");
    auto* v = first.add_vertices()->mutable_position();
    v->set_x(1), v->set_y(2), v->set_z(3);
    second.add_vertices()->mutable_position()->CopyFrom(*v);
    std::string skin = Bytes({0x0A, 0x01, 0x73});
    for (const TsProtoBuf::Mesh* m : {&first, &second})
    {
        const std::string record = m->SerializeAsString();
        skin += Bytes({0x1A, int(record.size())}) + record;
    }
    ASSERT_TRUE(Parse(Bytes({0x22, int(skin.size())}) + skin, file));
    EXPECT_EQ(file.skins(0).mesh().name(), "b");
    EXPECT_EQ(file.skins(0).mesh().vertices_size(), 2);
}
