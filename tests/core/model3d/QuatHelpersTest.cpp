/*
 * Tests the quaternion helpers, with quaternions stored as (x, y, z, w) and w as the scalar. It
 * covers turning a quaternion into a row-vector rotation matrix and reading it back from a matrix
 * through every branch, with translation ignored and scaled rows handled. It also covers spherical
 * interpolation along the shorter arc and componentwise scale and add. Results are compared within
 * a tolerance, and recovered rotations are compared up to sign.
 */
#include "core/model3d/QuatHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TS50;

namespace
{

constexpr float kTolerance = 1e-5f;

void ExpectNear(const TVec4& a, const TVec4& b, float tolerance = kTolerance)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

TVec4 AxisAngle(TVec3 axis, float angle)
{
    axis.Normalize();
    // The vector part is the unit axis times sin(angle / 2) and w is cos(angle / 2), so angle 0
    // gives (0, 0, 0, 1).
    return TVec4(axis * std::sin(angle / 2), std::cos(angle / 2));
}

// Equal up to sign: q and -q are the same rotation.
void ExpectSameRotation(const TVec4& a, const TVec4& b)
{
    // Negates a when its dot product with b is negative, so either sign of the same rotation
    // passes.
    ExpectNear(Dot(a, b) < 0 ? -a : a, b);
}

} // namespace

TEST(QuatToMatrix, RotatesRowVectors)
{
    const float a = 0.6f;
    TMat4 m;
    QuatToMatrix(TVec4(0, 0, std::sin(a / 2), std::cos(a / 2)), m);
    // Row 0 is the image of the x axis under v * m, so a turn of 0.6 about z sends (1, 0, 0) to
    // (cos 0.6, sin 0.6, 0).
    ExpectNear(m.m[0], TVec4(std::cos(a), std::sin(a), 0, 0));
    ExpectNear(m.m[1], TVec4(-std::sin(a), std::cos(a), 0, 0));
    ExpectNear(m.m[2], TVec4(0, 0, 1, 0));
    ExpectNear(m.m[3], TVec4(0, 0, 0, 1));

    QuatToMatrix(TVec4(), m);
    EXPECT_EQ(m, kIdentityMat4) << "the zero quaternion gives the identity";
}

TEST(MatrixToQuat, GivesTheQuaternionBackForEveryBranch)
{
    // Angles near 180 degrees about each axis reach the three non-positive-trace branches.
    const TVec4 cases[] = {
        AxisAngle(TVec3(1, 2, 3), 0.4f),        AxisAngle(TVec3(1, 0, 0), 3.0f),
        AxisAngle(TVec3(0, 1, 0), 3.0f),        AxisAngle(TVec3(0, 0, 1), 3.1f),
        AxisAngle(TVec3(-1, 0.2f, 0.1f), 2.9f), TVec4(0, 0, 0, 1),
    };
    // For a turn of 3.0 about x, the matrix trace is 1 + 2 cos 3.0 ≈ -0.98, which selects a
    // non-positive-trace branch; the identity quaternion gives trace 3.
    for (const TVec4& q : cases)
    {
        TMat4 m;
        QuatToMatrix(q, m);
        ExpectSameRotation(MatrixToQuat(m), q);
    }
}

TEST(MatrixToQuat, IgnoresTranslationAndRebuildsScaledRows)
{
    const TVec4 q = AxisAngle(TVec3(0, 1, 1), 1.1f);
    TMat4 m;
    QuatToMatrix(q, m);
    TMat4 moved = m;
    moved.m[0].w = 5;
    moved.m[1].w = -3;
    moved.m[2].w = 2;
    moved.m[3] = TVec4(7, 8, 9, 1);
    ExpectSameRotation(MatrixToQuat(moved), q);

    // Doubling the rows gives determinant 8, far from 1, so the same rotation only comes back if
    // the rows are rebuilt before conversion.
    TMat4 scaled = m;
    for (int r = 0; r < 3; ++r)
        scaled.m[r] *= 2.0f;
    ExpectSameRotation(MatrixToQuat(scaled), q);

    // Within 0.01 of determinant 1 the rows are converted as they are: a slight scale shows.
    TMat4 nearly = m;
    // 1.001 cubed is about 1.003, inside the 0.01 band, so the rows are used as they are and the
    // result's length drifts from 1 by more than 1e-4.
    for (int r = 0; r < 3; ++r)
        nearly.m[r] *= 1.001f;
    const TVec4 raw = MatrixToQuat(nearly);
    EXPECT_GT(std::fabs(raw.Length() - 1.0f), 1e-4f);
}

TEST(QuatSlerp, TakesTheShorterWay)
{
    const TVec4 q0 = AxisAngle(TVec3(0, 0, 1), 0.2f);
    const TVec4 q1 = AxisAngle(TVec3(0, 0, 1), 1.4f);
    ExpectNear(QuatSlerp(q0, q1, 0), q0);
    ExpectNear(QuatSlerp(q0, q1, 1), q1);
    // Halfway between turns of 0.2 and 1.4 about z is the turn of 0.8.
    ExpectNear(QuatSlerp(q0, q1, 0.5f), AxisAngle(TVec3(0, 0, 1), 0.8f));
    // q1 in the opposite hemisphere enters flipped: t = 1 gives -q1, the middle the short arc.
    ExpectNear(QuatSlerp(q0, -q1, 1), q1);
    ExpectNear(QuatSlerp(q0, -q1, 0.5f), AxisAngle(TVec3(0, 0, 1), 0.8f));
    // Opposite signs of one quaternion are the same rotation, so every t returns q0.
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectNear(QuatSlerp(q0, -q0, t), q0);

    // One degree apart: the normalised straight line.
    const TVec4 near = AxisAngle(TVec3(0, 0, 1), 0.2f + 0.017453f);
    // 0.017453 radians is about one degree. The expected value is the linear blend with weights
    // 0.75 and 0.25, normalised, checked within 1e-6.
    TVec4 line = q0 * 0.75f + near * 0.25f;
    ExpectNear(QuatSlerp(q0, near, 0.25f), line.Normalize(), 1e-6f);
}

TEST(QuatScaleAndAdd, WorkComponentwise)
{
    EXPECT_EQ(QuatScale(TVec4(1, -2, 3, 0.5f), 2), TVec4(2, -4, 6, 1));
    TVec4 sum(1, 2, 3, 4);
    // QuatAdd adds into its first argument in place, as the check on sum shows.
    QuatAdd(sum, TVec4(0.5f, -2, 0, 1));
    EXPECT_EQ(sum, TVec4(1.5f, 0, 3, 5));
}
