/*
 * Converts rotations between quaternions and 4x4 matrices, and blends quaternions. QuatToMatrix
 * expands a quaternion into the upper 3x3 block and leaves the fourth row and column as identity.
 * MatrixToQuat reverses that: it first discards the translation column and rebuilds orthonormal
 * rows when the block is scaled, then reads the quaternion from the diagonal and the off-diagonal
 * pairs. QuatSlerp interpolates along the shorter arc. QuatScale and QuatAdd let callers build
 * weighted sums, which are not normalised.
 */
#include "core/model3d/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

void QuatToMatrix(const TVec4& q, TMat4& out)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The unit-quaternion expansion in row-vector form. For example, q = (0, 0, 0.707, 0.707),
    // which is 90° about z, gives row 0 = (0, 1, 0): the x axis maps to y.
    out = TMat4(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0,
                2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0,
                2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0,
                0, 0, 0, 1);
}

TVec4 MatrixToQuat(const TMat4& matrix)
{
    TMat4 m = matrix;
    // Clears column 3 so that a translation neither enters the determinant test nor the rebuilt
    // rows.
    m.m[0].w = m.m[1].w = m.m[2].w = 0.0f;
    // A uniform scale of 2 gives a determinant of 8, so that matrix is rebuilt; pure rotations
    // pass within 0.01.
    if (std::fabs(m.Determinant() - 1.0f) > 0.01f)
    {
        // Keeps the direction of row 0, takes row 2 as the normal of rows 0 and 1, and then
        // recomputes row 1 from those two, so all three rows come out unit and mutually
        // perpendicular.
        TVec3 r0(m.m[0]), r1(m.m[1]), r2;
        r0.Normalize();
        r2 = Cross(r0, r1);
        r2.Normalize();
        r1 = Cross(r2, r0);
        m.m[0] = TVec4(r0, 0.0f);
        m.m[1] = TVec4(r1, 0.0f);
        m.m[2] = TVec4(r2, 0.0f);
    }
    const auto at = [&m](int r, int c) { return m.m[r][c]; };
    // The branch divides by the largest of w, x, y and z, which keeps s away from zero. The
    // identity gives trace 3, s = 4 and w = 1. For 180° about x the trace is -1, so the x branch
    // runs with s = 4 and gives x = 1.
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    TVec4 q;
    if (trace > 0.0f)
    {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        q.w = s / 4;
        q.x = (at(1, 2) - at(2, 1)) / s;
        q.y = (at(2, 0) - at(0, 2)) / s;
        q.z = (at(0, 1) - at(1, 0)) / s;
    }
    else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2))
    {
        const float s = 2.0f * std::sqrt(1.0f + at(0, 0) - at(1, 1) - at(2, 2));
        q.x = s / 4;
        q.w = (at(1, 2) - at(2, 1)) / s;
        q.y = (at(1, 0) + at(0, 1)) / s;
        q.z = (at(2, 0) + at(0, 2)) / s;
    }
    else if (at(1, 1) > at(2, 2))
    {
        const float s = 2.0f * std::sqrt(1.0f + at(1, 1) - at(0, 0) - at(2, 2));
        q.y = s / 4;
        q.w = (at(2, 0) - at(0, 2)) / s;
        q.x = (at(1, 0) + at(0, 1)) / s;
        q.z = (at(2, 1) + at(1, 2)) / s;
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + at(2, 2) - at(0, 0) - at(1, 1));
        q.z = s / 4;
        q.w = (at(0, 1) - at(1, 0)) / s;
        q.x = (at(2, 0) + at(0, 2)) / s;
        q.y = (at(2, 1) + at(1, 2)) / s;
    }
    return q;
}

TVec4 QuatSlerp(const TVec4& q0, const TVec4& q1, float t)
{
    // The clamp keeps rounding from taking acos outside its domain.
    const float c = std::clamp(Dot(q0, q1), -1.0f, 1.0f);
    // q1 and -q1 are the same rotation, so a negative dot flips q1 onto the shorter arc.
    const float sign = c < 0.0f ? -1.0f : 1.0f;
    const float m = std::fabs(c);
    if (m < 0.99f)
    {
        // t = 0 returns q0 and t = 1 returns sign·q1, both unchanged in length.
        const float theta = std::acos(m);
        const float sinTheta = std::sin(theta);
        return q0 * (std::sin((1.0f - t) * theta) / sinTheta) +
               q1 * (sign * std::sin(t * theta) / sinTheta);
    }
    // Nearly parallel: the arc is too short for the sine ratio to be exact.
    TVec4 q = q0 * (1.0f - t) + q1 * (sign * t);
    return q.Normalize();
}

TVec4 QuatScale(const TVec4& q, float s)
{
    return q * s;
}

void QuatAdd(TVec4& sum, const TVec4& q)
{
    sum += q;
}

} // namespace TS50
