// Skinned meshes deformed on the processor, their K3D messages, and the skinned models read
// from K3D.

#include "core/model3d/K3dConversions.h"
#include "core/model3d/QuatHelpers.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/TSkinnedModel.h"
#include "core/model3d/model.pb.h"
#include "core/model3d/skin.pb.h"

#include "tests/core/model3d/Model3dTestSupport.h"

#include <numbers>

namespace TS50
{
namespace
{

using test::ColumnTranslation;
using test::ExpectNear;
using test::QuatAboutZ;

// Fills the slots in the order the pairs are given, so a zero weight placed early hides any pairs
// that follow it.
TSkinVertex Influences(std::initializer_list<std::pair<uint16_t, float>> pairs)
{
    TSkinVertex v;
    int k = 0;
    for (const auto& [bone, weight] : pairs)
    {
        v.boneIndices[k] = bone;
        v.weights[k] = weight;
        ++k;
    }
    return v;
}

// A strip along x, normals up, hung on two bones: "lower" at the origin and "upper" one unit
// along x. Skin bone 2 names a joint no skeleton has.
std::shared_ptr<TSkinMesh> MakeStrip()
{
    const TVec3 points[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}};
    constexpr int kCount = 6;
    auto* vertices = new TLitVertex[kCount];
    for (int i = 0; i < kCount; ++i)
    {
        vertices[i].x = points[i].x;
        vertices[i].ny = 1.0f;
    }
    auto source = std::make_shared<TMeshImpl>(
        "strip", vertices, kCount, std::vector<uint16_t>{0, 1, 2, 3, 4, 5}, kPrimTriangleList);
    // In order, the six vertices hold: all of bone 0; half each; all of bone 1; 0.7 of bone 1
    // followed by a zero weight that hides 0.3 of bone 0; no influence; and only bone 2, the joint
    // no skeleton has.
    const std::vector<TSkinVertex> skin = {
        Influences({{0, 1.0f}}), Influences({{0, 0.5f}, {1, 0.5f}}),
        Influences({{1, 1.0f}}), Influences({{1, 0.7f}, {0, 0.0f}, {0, 0.3f}}),
        Influences({}),          Influences({{2, 1.0f}}),
    };
    // The inverse bind (-1, 0, 0) of skin bone 1 moves points into the upper joint's space; skin
    // bones find their joints through the name list, in the same order.
    return std::make_shared<TSkinMesh>(
        "skinnedStrip", source, skin,
        std::vector<TMat4>{TMat4(), ColumnTranslation(-1, 0, 0), TMat4()},
        std::vector<TString>{"jLower", "jUpper", "jGhost"});
}

std::shared_ptr<TSkeleton> MakeRig()
{
    // The rig has jLower and jUpper but no jGhost, so skin bone 2 has no joint to follow.
    return std::make_shared<TSkeleton>(
        "rig", std::vector<TBone>{TBone("jLower", "lower", -1, TMat4()),
                                  TBone("jUpper", "upper", 0, ColumnTranslation(1, 0, 0))});
}

TEST(SkinMeshTest, BentStripFollowsItsBones)
{
    const auto strip = MakeStrip();
    const auto rig = MakeRig();
    // The upper bone turns a quarter about z at its joint.
    rig->GetBones()[1].SetPose(QuatAboutZ(std::numbers::pi_v<float> / 2), TVec3(1, 0, 0),
                               TVec3(1, 1, 1));
    rig->UpdateWorldMatrices();
    strip->ApplySkeleton(rig);

    const float h = std::sqrt(0.5f);
    struct TCase
    {
        const char* what;
        TVec3 position;
        TVec3 normal;
    };
    // For example, vertex 2 at (2, 0, 0) goes through the inverse bind to (1, 0, 0), turns to (0,
    // -1, 0) and moves by the joint to (1, -1, 0). Vertex 3 takes 0.7 of that with no
    // renormalising, giving (0.7, -0.7, 0). Normals are normalised after blending, so (0.5, 0.5,
    // 0) becomes (h, h, 0).
    const TCase cases[] = {
        {"on the lower bone", {0, 0, 0}, {0, 1, 0}},
        {"half and half", {1, 0, 0}, {h, h, 0}},
        // The turn takes x to -y (row-vector rotation read in column form).
        {"on the upper bone", {1, -1, 0}, {1, 0, 0}},
        {"weights stop at the first zero", {0.7f, -0.7f, 0}, {1, 0, 0}},
        {"no influence", {0, 0, 0}, {0, 0, 0}},
        {"joint the skeleton lacks stays in bind pose", {2, 0, 0}, {0, 1, 0}},
    };
    // GetLitVertices returns the skinned copy, not the source mesh's vertices.
    const TLitVertex* skinned = strip->GetLitVertices();
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(strip->GetVertexCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(cases[i].what);
        ExpectNear(TVec3(skinned[i].x, skinned[i].y, skinned[i].z), cases[i].position);
        ExpectNear(TVec3(skinned[i].nx, skinned[i].ny, skinned[i].nz), cases[i].normal);
    }
    // The strip has only lit vertices, so there is no coloured array.
    EXPECT_EQ(strip->GetColoredVertices(), nullptr);
}

TEST(SkinMeshTest, BindPoseGivesTheSourceBackAndTheCopyIsMadeOnce)
{
    const auto strip = MakeStrip();
    // Before any skeleton, the skinned copy equals the source.
    const TLitVertex* copy = strip->GetLitVertices();
    const TLitVertex* source = strip->GetSource()->GetLitVertices();
    // The copy exists before any skeleton is applied, and it is a separate array from the source.
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy[2].x, 2.0f);

    strip->ApplySkeleton(MakeRig());
    // ApplySkeleton writes into the same buffer every time, so the pointer handed out earlier
    // stays valid.
    EXPECT_EQ(strip->GetLitVertices(), copy);
    for (int i : {0, 1, 2, 3})
    {
        SCOPED_TRACE(i);
        // In the bind pose every skin matrix is the identity, so vertex 3 comes out at 0.7 of its
        // source position because its hidden 0.3 is lost.
        const float weight = i == 3 ? 0.7f : 1.0f;
        ExpectNear(TVec3(copy[i].x, copy[i].y, copy[i].z),
                   weight * TVec3(source[i].x, source[i].y, source[i].z));
        ExpectNear(TVec3(copy[i].nx, copy[i].ny, copy[i].nz), TVec3(0, 1, 0));
    }
}

TEST(SkinMeshTest, MessageRoundTripAndBadIndices)
{
    const auto strip = MakeStrip();
    TsProtoBuf::Skin written;
    strip->WriteSkinProto(&written);
    // Writing stops at vertex 3's zero weight, so only its first influence goes into the message.
    EXPECT_EQ(written.vertex_skin_data(3).bone_indices_size(), 1);
    // Vertex 4 has no influence, so it writes no weights at all.
    EXPECT_EQ(written.vertex_skin_data(4).weights_size(), 0);

    TsProtoBuf::Skin reparsed;
    ASSERT_TRUE(reparsed.ParseFromString(written.SerializeAsString()));
    // The name comes from the message ("skinnedStrip"), not from the first argument.
    const auto again = TSkinMesh::CreateFromProto("box", reparsed);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetName(), TString("skinnedStrip"));
    ASSERT_TRUE(again->GetSource());
    EXPECT_EQ(again->GetVertexCount(), 6);
    EXPECT_EQ(again->GetBoneNames(), strip->GetBoneNames());
    ASSERT_EQ(again->GetSkinVertices().size(), strip->GetSkinVertices().size());
    for (size_t v = 0; v < strip->GetSkinVertices().size(); ++v)
    {
        SCOPED_TRACE(v);
        const TSkinVertex& a = again->GetSkinVertices()[v];
        const TSkinVertex& b = strip->GetSkinVertices()[v];
        // Slots after the first zero weight are not carried.
        for (int k = 0; k < 4 && b.weights[k] != 0.0f; ++k)
        {
            EXPECT_EQ(a.boneIndices[k], b.boneIndices[k]);
            EXPECT_EQ(a.weights[k], b.weights[k]);
        }
    }
    for (size_t b = 0; b < 3; ++b)
        EXPECT_EQ(again->GetBoneMatrices()[b].inverseBind, strip->GetBoneMatrices()[b].inverseBind);
    EXPECT_TRUE(again->IsKindOf(TSkinMesh::ClassId()));
    EXPECT_TRUE(again->IsKindOf(TMesh::ClassId()));
    EXPECT_STREQ(again->GetClassName(), "TSkinMesh");

    // A bone index past the skin's bones (also after cutting to 16 bits), or bone lists of
    // different lengths, refuse the skin.
    for (uint32_t bone : {3u, 65539u})
    {
        SCOPED_TRACE(bone);
        TsProtoBuf::Skin bad = reparsed;
        bad.mutable_vertex_skin_data(0)->set_bone_indices(0, bone);
        EXPECT_EQ(TSkinMesh::CreateFromProto("box", bad), nullptr);
    }
    TsProtoBuf::Skin unmatched = reparsed;
    // One more name than there are inverse bind matrices makes the two bone lists different
    // lengths.
    unmatched.add_bone_names("extra");
    EXPECT_EQ(TSkinMesh::CreateFromProto("box", unmatched), nullptr);
}

TEST(SkinMeshTest, SkinnedModelsNeedASkeletonAndOwnTheirCopy)
{
    TsProtoBuf::Model message;
    message.set_name("toy");
    // A model message without a skeleton gives no model.
    EXPECT_EQ(TModel::CreateFromProto("box", message), nullptr);

    MakeRig()->WriteProto(message.mutable_skeleton());
    const auto first = TModel::CreateFromProto("box", message);
    const auto second = TModel::CreateFromProto("box", message);
    ASSERT_TRUE(first && second);
    auto* a = dynamic_cast<TSkinnedModel*>(first.get());
    auto* b = dynamic_cast<TSkinnedModel*>(second.get());
    ASSERT_TRUE(a && b && a->GetSkeleton() && b->GetSkeleton());
    // Two reads of the same message give two separate skeleton objects, so posing one model cannot
    // move the other.
    EXPECT_NE(a->GetSkeleton(), b->GetSkeleton());
    EXPECT_EQ(a->GetSkeleton()->GetBones().size(), 2u);
    EXPECT_STREQ(a->GetClassName(), "TSkinnedModel");
    for (TClassId id : {TSkinnedModel::ClassId(), TModelImpl::ClassId(), TModel::ClassId()})
        EXPECT_TRUE(a->IsKindOf(id));
    // A skinned model read this way has the identity as its base transform.
    EXPECT_EQ(a->GetBaseTransform(), kIdentityMat4);

    TsProtoBuf::Model written;
    a->WriteProto(&written);
    EXPECT_EQ(written.skeleton().bones_size(), 2);
    EXPECT_EQ(written.name(), "toy");

    // A skeleton with a parent outside its bones makes no model.
    message.mutable_skeleton()->mutable_bones(1)->set_parent(5);
    EXPECT_EQ(TModel::CreateFromProto("box", message), nullptr);
}

} // namespace
} // namespace TS50
