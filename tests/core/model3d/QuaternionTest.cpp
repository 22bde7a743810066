/*
 * Tests the quaternion helpers with quaternions stored as (x, y, z, w). QuatToMatrix builds a
 * rotation matrix and MatrixToQuat recovers the quaternion, even from a translated or scaled
 * matrix. QuatSlerp blends two quaternions along the shorter arc. QuatScale and QuatAdd are
 * checked together through one sum.
 */
#include "core/model3d/Quaternion.h"

#include "Model3dTestSupport.h"

#include <cmath>
#include <numbers>

namespace TS50
{
namespace
{

using test::ExpectNear;
using test::QuatAboutZ;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(QuaternionTest, MatrixOfATurnAboutZ)
{
    const float a = 0.7f;
    TMat4 m;
    QuatToMatrix(QuatAboutZ(a), m);
    // With a = 0.7, row 0 should be (cos 0.7, sin 0.7, 0, 0), about (0.765, 0.644, 0, 0), and row
    // 1 should be (-0.644, 0.765, 0, 0).
    ExpectNear(m.m[0], TVec4(std::cos(a), std::sin(a), 0, 0));
    ExpectNear(m.m[1], TVec4(-std::sin(a), std::cos(a), 0, 0));
    // A default TVec4 is a zero quaternion, and it must give exactly the identity rather than a
    // collapsed matrix.
    QuatToMatrix(TVec4(), m);
    EXPECT_EQ(m, kIdentityMat4);
}

TEST(QuaternionTest, MatrixToQuatRecoversTheRotation)
{
    const TVec4 q = TVec4(0.3f, -0.5f, 0.2f, 0.8f).Normalize();
    TMat4 rotation;
    QuatToMatrix(q, rotation);

    TMat4 translated = rotation;
    // Translation sits in the w of the rows, so MatrixToQuat must read only the 3 x 3 part.
    translated.m[0].w = 5;
    translated.m[2].w = -3;
    TMat4 scaled = rotation;
    // Scaling the three rows by 3 leaves the expected quaternion unchanged, so the conversion has
    // to divide the scale back out.
    for (int r = 0; r < 3; ++r)
        scaled.m[r] *= 3.0f;
    // Each branch of the conversion: a half turn about x, y and z has a trace of -1.
    struct TCase
    {
        const char* what;
        TMat4 matrix;
        TVec4 expected;
    };
    const TCase cases[] = {
        {"plain", rotation, q},
        {"translation ignored", translated, q},
        {"scale removed", scaled, q},
        {"about x", [] { TMat4 m; QuatToMatrix({1, 0, 0, 0}, m); return m; }(), {1, 0, 0, 0}},
        {"about y", [] { TMat4 m; QuatToMatrix({0, 1, 0, 0}, m); return m; }(), {0, 1, 0, 0}},
        {"about z", [] { TMat4 m; QuatToMatrix({0, 0, 1, 0}, m); return m; }(), {0, 0, 1, 0}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TVec4 back = MatrixToQuat(c.matrix);
        // q and -q are the same rotation, so the result is turned to the expected sign before the
        // comparison.
        if (Dot(back, c.expected) < 0)
            back = -back;
        ExpectNear(back, c.expected, 1e-4f);
    }
}

TEST(QuaternionTest, SlerpTakesTheShorterArc)
{
    const TVec4 q0 = QuatAboutZ(0);
    const TVec4 q1 = QuatAboutZ(kPi / 2);
    ExpectNear(QuatSlerp(q0, q1, 0), q0);
    ExpectNear(QuatSlerp(q0, q1, 1), q1);
    ExpectNear(QuatSlerp(q0, q1, 0.5f), QuatAboutZ(kPi / 4));
    // The opposite sign of the same rotation enters flipped.
    ExpectNear(QuatSlerp(q0, -q1, 0.5f), QuatAboutZ(kPi / 4));
    // -q1 is flipped to q1, so both ends are equal and every t gives q1.
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectNear(QuatSlerp(q1, -q1, t), q1);
    // One degree apart: the normalised straight path.
    const TVec4 near = QuatAboutZ(kPi / 180);
    ExpectNear(QuatSlerp(q0, near, 0.5f), (q0 * 0.5f + near * 0.5f).Normalize());

    TVec4 sum = QuatScale(q1, 2.0f);
    QuatAdd(sum, q0);
    // q0 is the identity (0, 0, 0, 1), so 2 * q1 + q0 adds 1 only to w; QuatAdd writes into its
    // first argument.
    ExpectNear(sum, TVec4(0, 0, 2 * q1.z, 2 * q1.w + 1));
}

} // namespace
} // namespace TS50
