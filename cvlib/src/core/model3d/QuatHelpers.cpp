/*
 * Converts between quaternions and row-vector rotation matrices, and interpolates between
 * quaternions. MatrixToQuat strips the translation column first. For a scaled matrix it also
 * rebuilds an orthonormal basis through Orthonormalise before reading the quaternion from the
 * diagonal. QuatScale and QuatAdd are plain component-wise operations.
 */
#include "core/model3d/QuatHelpers.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

void QuatToMatrix(const TVec4& q, TMat4& m)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Row 0 is the image of the x axis. For q = (0, 0, sin 45°, cos 45°), a 90° turn about z, row
    // 0 is (0, 1, 0), so (1, 0, 0) M = (0, 1, 0).
    m = TMat4(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0,
              2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0,
              2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0, 0, 0, 0,
              1);
}

namespace
{

// Rebuilds the rotation rows of a scaled matrix as an orthonormal basis keeping row 0's
// direction and the plane of rows 0 and 1.
void Orthonormalise(TMat4& m)
{
    TVec3 r0(m.m[0]);
    const TVec3 r1(m.m[1]);
    r0.Normalize();
    // r2 is perpendicular to r0 and r1, and r1n, the cross of two perpendicular unit vectors, is
    // already unit length.
    TVec3 r2 = Cross(r0, r1);
    r2.Normalize();
    const TVec3 r1n = Cross(r2, r0);
    m.m[0] = TVec4(r0, m.m[0].w);
    m.m[1] = TVec4(r1n, m.m[1].w);
    m.m[2] = TVec4(r2, m.m[2].w);
}

} // namespace

TVec4 MatrixToQuat(const TMat4& source)
{
    TMat4 m = source;
    // Zeroing column 3 makes the 4×4 determinant the 3×3 part's determinant times m[3][3].
    m.m[0].w = 0.0f;
    m.m[1].w = 0.0f;
    m.m[2].w = 0.0f;
    // Near-rigid matrices skip the rebuild; a uniform scale of 2 gives determinant 8 (with m[3][3]
    // = 1) and is rebuilt.
    if (std::fabs(m.Determinant() - 1.0f) > 0.01f)
        Orthonormalise(m);

    const auto M = [&m](int r, int c) { return m.m[r][c]; };
    const float trace = M(0, 0) + M(1, 1) + M(2, 2);
    TVec4 q;
    // The branch follows the largest of the trace and the diagonal entries, keeping s well away
    // from zero. E.g. the identity has trace 3, so s = 4 and q = (0, 0, 0, 1).
    if (trace > 0.0f)
    {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        q.w = s / 4.0f;
        q.x = (M(1, 2) - M(2, 1)) / s;
        q.y = (M(2, 0) - M(0, 2)) / s;
        q.z = (M(0, 1) - M(1, 0)) / s;
    }
    else if (M(0, 0) > M(1, 1) && M(0, 0) > M(2, 2))
    {
        const float s = 2.0f * std::sqrt(1.0f + M(0, 0) - M(1, 1) - M(2, 2));
        q.x = s / 4.0f;
        q.w = (M(1, 2) - M(2, 1)) / s;
        q.y = (M(1, 0) + M(0, 1)) / s;
        q.z = (M(2, 0) + M(0, 2)) / s;
    }
    else if (M(1, 1) > M(2, 2))
    {
        const float s = 2.0f * std::sqrt(1.0f + M(1, 1) - M(0, 0) - M(2, 2));
        q.y = s / 4.0f;
        q.w = (M(2, 0) - M(0, 2)) / s;
        q.x = (M(1, 0) + M(0, 1)) / s;
        q.z = (M(2, 1) + M(1, 2)) / s;
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + M(2, 2) - M(0, 0) - M(1, 1));
        q.z = s / 4.0f;
        q.w = (M(0, 1) - M(1, 0)) / s;
        q.x = (M(2, 0) + M(0, 2)) / s;
        q.y = (M(2, 1) + M(1, 2)) / s;
    }
    return q;
}

TVec4 QuatSlerp(const TVec4& q0, const TVec4& q1, float t)
{
    // Clamped because rounding can push the dot product of unit quaternions past 1, where acos
    // gives NaN.
    const float c = std::clamp(Dot(q0, q1), -1.0f, 1.0f);
    const float sign = c < 0.0f ? -1.0f : 1.0f;
    const float m = std::fabs(c);
    // Below this the angle is large enough for sin(theta) to divide by safely.
    if (m < 0.99f)
    {
        const float theta = std::acos(m);
        const float sinTheta = std::sin(theta);
        return q0 * (std::sin((1.0f - t) * theta) / sinTheta) +
               q1 * (sign * std::sin(t * theta) / sinTheta);
    }
    // Linear blend, then normalise; e.g. q0 = q1 gives q0 normalised for any t.
    TVec4 result = q0 * (1.0f - t) + q1 * (sign * t);
    return result.Normalize();
}

TVec4 QuatScale(const TVec4& q, float s)
{
    return q * s;
}

void QuatAdd(TVec4& a, const TVec4& b)
{
    a += b;
}

} // namespace TS50
