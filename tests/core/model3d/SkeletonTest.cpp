#include "core/model3d/QuatHelpers.h"
#include "core/model3d/TSkeleton.h"

#include "tests/core/model3d/Model3dTestSupport.h"

#include <cmath>
#include <numbers>

namespace TS50
{
namespace
{

using test::ColumnTranslation;
using test::ExpectNear;
using test::QuatAboutZ;

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

TMat4 Rotation(const TVec4& q)
{
    TMat4 m;
    QuatToMatrix(q, m);
    return m;
}

// A chain root -> upper -> lower, each 1 unit along x from its parent, the upper bone turned
// a quarter about z in its bind pose.
TSkeleton MakeChain()
{
    TMat4 upperBind = Rotation(QuatAboutZ(kHalfPi));
    upperBind.m[0].w = 1.0f;
    return TSkeleton("chain", {TBone("jRoot", "root", -1, ColumnTranslation(0, 0, 1)),
                               TBone("jUpper", "upper", 0, upperBind),
                               TBone("jLower", "lower", 1, ColumnTranslation(1, 0, 0))});
}

TEST(SkeletonTest, WorldMatricesOfAChain)
{
    TSkeleton skeleton = MakeChain();
    const auto& bones = skeleton.GetBones();
    const TMat4 root = bones[0].GetBindMatrix();
    const TMat4 upper = root * bones[1].GetBindMatrix();
    const TMat4 lower = upper * bones[2].GetBindMatrix();

    struct TCase
    {
        const char* what;
        int bone;
        TMat4 expected;
        TVec3 origin; // where the bone's origin lands
    };
    const TCase cases[] = {
        {"root", 0, root, {0, 0, 1}},
        {"upper", 1, upper, {1, 0, 1}},
        // The upper bone's quarter turn (row-vector matrix, so x goes to -y in column form)
        // swings the lower bone's offset.
        {"lower", 2, lower, {1, -1, 1}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectNear(bones[c.bone].GetWorldMatrix(), c.expected);
        ExpectNear(bones[c.bone].GetWorldMatrix() * TVec3(0, 0, 0), c.origin);
    }
}

TEST(SkeletonTest, PoseReplacesTheBindMatrixAndItsScaleSkipsRoots)
{
    TSkeleton skeleton = MakeChain();
    auto& bones = skeleton.GetBones();
    const TVec3 doubleX(2, 1, 1);
    bones[0].SetPose(QuatAboutZ(0), TVec3(5, 0, 0), doubleX);
    bones[1].SetPose(QuatAboutZ(0), TVec3(0, 3, 0), doubleX);
    skeleton.UpdateWorldMatrices();

    // The root ignores its pose's scale.
    ExpectNear(bones[0].GetWorldMatrix(), ColumnTranslation(5, 0, 0));
    // A child's first column is doubled.
    TMat4 upperLocal = ColumnTranslation(0, 3, 0);
    upperLocal.m[0].x = 2.0f;
    ExpectNear(bones[1].GetWorldMatrix(), ColumnTranslation(5, 0, 0) * upperLocal);
    // The unposed grandchild follows its posed parent with its bind matrix.
    ExpectNear(bones[2].GetWorldMatrix(), bones[1].GetWorldMatrix() * ColumnTranslation(1, 0, 0));

    bones[1].ResetPose();
    EXPECT_FALSE(bones[1].IsPosed());
    skeleton.UpdateWorldMatrices();
    ExpectNear(bones[1].GetWorldMatrix(), ColumnTranslation(5, 0, 0) * bones[1].GetBindMatrix());
}

TEST(SkeletonTest, IndexesFindTheLaterOfTwoNamesakes)
{
    const TSkeleton skeleton("s", {TBone("a", "same", -1, TMat4()), TBone("b", "same", 0, TMat4()),
                                   TBone("a", "other", 0, TMat4())});
    EXPECT_EQ(skeleton.FindNode("same"), 1);
    EXPECT_EQ(skeleton.FindJoint("a"), 2);
    EXPECT_EQ(skeleton.FindNode("missing"), -1);
}

TEST(SkeletonTest, ParentOutsideTheBonesCountsAsRoot)
{
    // Such a skeleton can only be built in memory (files are checked when read); it must not
    // read past its bones.
    TSkeleton skeleton("s", {TBone("a", "a", -1, ColumnTranslation(1, 0, 0)),
                             TBone("b", "b", 7, ColumnTranslation(0, 2, 0)),
                             TBone("c", "c", -5, ColumnTranslation(0, 0, 3))});
    ExpectNear(skeleton.GetBones()[1].GetWorldMatrix(), ColumnTranslation(0, 2, 0));
    ExpectNear(skeleton.GetBones()[2].GetWorldMatrix(), ColumnTranslation(0, 0, 3));
}

TEST(SkeletonTest, CopiesPoseTheirOwnBones)
{
    TSkeleton original = MakeChain();
    TSkeleton copy(original);
    copy.GetBones()[0].SetPose(QuatAboutZ(0), TVec3(9, 9, 9), TVec3(1, 1, 1));
    copy.UpdateWorldMatrices();
    EXPECT_FALSE(original.GetBones()[0].IsPosed());
    ExpectNear(original.GetBones()[0].GetWorldMatrix(), ColumnTranslation(0, 0, 1));
    EXPECT_EQ(copy.GetName(), TString("chain"));
}

} // namespace
} // namespace TS50
