// Skeletons, skeletal animations and cameras read from and written to their K3D messages.

#include "core/model3d/QuatHelpers.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/camera.pb.h"
#include "core/model3d/skeletalanimation.pb.h"
#include "core/model3d/skeleton.pb.h"

#include "tests/core/model3d/Model3dTestSupport.h"

#include <numbers>

namespace TS50
{
namespace
{

using test::ColumnTranslation;
using test::ExpectNear;
using test::QuatAboutZ;

// Builds a three-bone chain: a root turned 0.3 about z, a child turned a quarter, and a grandchild
// with the zero quaternion.
TsProtoBuf::Skeleton ChainMessage()
{
    TsProtoBuf::Skeleton message;
    message.set_name("rig");
    struct TBoneRow
    {
        const char* joint;
        const char* node;
        int parent;
        bool hasParent;
        TVec4 rotation;
        TVec3 translation;
    };
    const TBoneRow rows[] = {
        {"j0", "root", -1, true, QuatAboutZ(0.3f), {0, 0, 1}},
        // No parent field: a child of the first bone.
        {"j1", "upper", 0, false, QuatAboutZ(std::numbers::pi_v<float> / 2), {1, 0, 0}},
        {"j2", "lower", 1, true, {0, 0, 0, 0}, {2, 0, 0}},
    };
    for (const TBoneRow& row : rows)
    {
        auto* bone = message.add_bones();
        bone->set_joint_name(row.joint);
        bone->set_node_name(row.node);
        if (row.hasParent)
            bone->set_parent(row.parent);
        // The rotation is stored in an xyzw submessage inside the bone's rotation field.
        auto* q = bone->mutable_rotation()->mutable_xyzw();
        q->set_x(row.rotation.x);
        q->set_y(row.rotation.y);
        q->set_z(row.rotation.z);
        q->set_w(row.rotation.w);
        auto* t = bone->mutable_translation();
        t->set_x(row.translation.x);
        t->set_y(row.translation.y);
        t->set_z(row.translation.z);
    }
    return message;
}

TEST(SkeletonProtoTest, ReadsBindMatricesAndChainsThem)
{
    const auto skeleton = TSkeleton::CreateFromProto("c", ChainMessage());
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(skeleton->GetName(), TString("rig"));
    const auto& bones = skeleton->GetBones();
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_EQ(bones[1].GetParentIndex(), 0);
    EXPECT_EQ(bones[1].GetJointName(), TString("j1"));
    // The zero rotation reads as the identity with the translation in column 3.
    EXPECT_EQ(bones[2].GetBindMatrix(), ColumnTranslation(2, 0, 0));
    // A bone's world matrix is the product of its ancestors' bind matrices and its own, with the
    // root on the left.
    ExpectNear(bones[2].GetWorldMatrix(),
               bones[0].GetBindMatrix() * bones[1].GetBindMatrix() * bones[2].GetBindMatrix());
}

TEST(SkeletonProtoTest, RoundTripKeepsBonesAndOmitsParentZero)
{
    const auto skeleton = TSkeleton::CreateFromProto("c", ChainMessage());
    ASSERT_TRUE(skeleton);
    TsProtoBuf::Skeleton written;
    skeleton->WriteProto(&written);
    ASSERT_EQ(written.bones_size(), 3);
    // When written back, the root gets -1, parent 0 is left out, and parent 1 is written as is.
    EXPECT_EQ(written.bones(0).parent(), -1);
    EXPECT_FALSE(written.bones(1).has_parent());
    EXPECT_EQ(written.bones(2).parent(), 1);

    TsProtoBuf::Skeleton reparsed;
    // The message goes through bytes and back, so what is checked is the parsed form of what
    // WriteProto wrote.
    ASSERT_TRUE(reparsed.ParseFromString(written.SerializeAsString()));
    const auto again = TSkeleton::CreateFromProto("c", reparsed);
    ASSERT_TRUE(again);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(again->GetBones()[i].GetNodeName(), skeleton->GetBones()[i].GetNodeName());
        ExpectNear(again->GetBones()[i].GetBindMatrix(), skeleton->GetBones()[i].GetBindMatrix());
    }
}

TEST(SkeletonProtoTest, ParentOutsideTheBonesIsRefused)
{
    // 3 is one past the last bone, 70000 is above 65535, and -2 is below the root's -1; each must
    // make CreateFromProto return null.
    for (int parent : {3, 70000, -2})
    {
        SCOPED_TRACE(parent);
        TsProtoBuf::Skeleton message = ChainMessage();
        message.mutable_bones(2)->set_parent(parent);
        EXPECT_EQ(TSkeleton::CreateFromProto("c", message), nullptr);
    }
}

// A single channel has three keys; key k is turned 0.2k about z, and both its translation and its
// scale are (k, 0.5, -1).
TsProtoBuf::SkeletalAnimation AnimationMessage()
{
    TsProtoBuf::SkeletalAnimation message;
    message.set_name("wave");
    message.set_duration(1.5f);
    auto* channel = message.add_channels();
    channel->set_node_name("upper");
    for (int k = 0; k < 3; ++k)
    {
        auto* q = channel->add_rotations()->mutable_xyzw();
        const TVec4 r = QuatAboutZ(0.2f * k);
        q->set_x(r.x);
        q->set_y(r.y);
        q->set_z(r.z);
        q->set_w(r.w);
        for (auto* v : {channel->add_translations(), channel->add_scales()})
        {
            v->set_x(static_cast<float>(k));
            v->set_y(0.5f);
            v->set_z(-1.0f);
        }
    }
    return message;
}

TEST(SkeletonProtoTest, AnimationRoundTrip)
{
    const auto animation = TSkeletalAnimation::CreateFromProto("c", AnimationMessage());
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->GetName(), TString("wave"));
    EXPECT_FLOAT_EQ(animation->GetDuration(), 1.5f);
    ASSERT_EQ(animation->GetChannels().size(), 1u);
    EXPECT_EQ(animation->GetChannels()[0].KeyCount(), 3);

    TsProtoBuf::SkeletalAnimation written;
    animation->WriteProto(&written);
    // Equal bytes mean WriteProto gives back every field and key of the message it read, in the
    // same order.
    EXPECT_EQ(written.SerializeAsString(), AnimationMessage().SerializeAsString());
}

TEST(SkeletonProtoTest, AnimationWithMissingKeysIsRefused)
{
    TsProtoBuf::SkeletalAnimation message = AnimationMessage();
    // Three rotations and translations but two scales make the channel incomplete, so the whole
    // animation is refused.
    message.mutable_channels(0)->mutable_scales()->RemoveLast();
    EXPECT_EQ(TSkeletalAnimation::CreateFromProto("c", message), nullptr);
}

TEST(SkeletonProtoTest, CameraRoundTrip)
{
    const auto camera = TCamera::Create("eye");
    // All sixteen entries are different, so any transposition or mix-up of entries would fail the
    // equality below.
    const TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    camera->SetMatrix(m);
    TsProtoBuf::Camera written;
    camera->WriteProto(&written);

    TsProtoBuf::Camera reparsed;
    ASSERT_TRUE(reparsed.ParseFromString(written.SerializeAsString()));
    const auto again = TCamera::CreateFromProto("c", reparsed);
    EXPECT_EQ(again->GetName(), TString("eye"));
    EXPECT_EQ(again->GetMatrix(), m);

    // A camera without a transform holds the zero matrix, as the file says.
    TsProtoBuf::Camera bare;
    bare.set_name("bare");
    // A camera message without a transform reads as the all-zero matrix, not the identity.
    EXPECT_EQ(TCamera::CreateFromProto("c", bare)->GetMatrix(),
              TMat4(TVec4(), TVec4(), TVec4(), TVec4()));
}

} // namespace
} // namespace TS50
