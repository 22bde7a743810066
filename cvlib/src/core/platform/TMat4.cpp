/*
 * Implements the TMat4 operations with the point as a row vector on the left. The inverse is the
 * transposed cofactor matrix divided by the determinant, and each cofactor row is the signed
 * four-dimensional cross product of the other three rows.
 */
#include "core/platform/TMat4.h"

namespace TS50
{

TMat4& TMat4::operator/=(float s)
{
    for (TVec4& row : m)
        row /= s;
    return *this;
}

float TMat4::Determinant() const
{
    return Dot(m[0], Cross(m[1], m[2], m[3]));
}

TMat4 TMat4::Transpose() const
{
    TMat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m[c][r];
    return out;
}

TMat4 TMat4::Cofactors() const
{
    return TMat4(Cross(m[1], m[2], m[3]), -Cross(m[0], m[2], m[3]), Cross(m[0], m[1], m[3]),
                 -Cross(m[0], m[1], m[2]));
}

TMat4 TMat4::Inverse() const
{
    const TMat4 cof = Cofactors();
    // The first cofactor row dotted with the first row is the same value Determinant gives; only
    // an exact zero falls back to the identity.
    const float d = Dot(cof.m[0], m[0]);
    if (d == 0.0f)
        return TMat4();
    TMat4 out = cof.Transpose();
    out /= d;
    return out;
}

void TMat4::SetOrthoOffCenter(float left, float right, float bottom, float top, float zNear,
                              float zFar)
{
    *this = TMat4(TVec4(), TVec4(), TVec4(), TVec4());
    // Maps x from left..right to -1..1 and z from zNear..zFar to 0..1; with left 0 and right 800,
    // x 0 gives -1 and x 800 gives 2 - 1 = 1.
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = 1.0f / (zFar - zNear);
    m[3][0] = (left + right) / (left - right);
    m[3][1] = (top + bottom) / (bottom - top);
    m[3][2] = zNear / (zNear - zFar);
    m[3][3] = 1.0f;
}

TMat4 operator*(const TMat4& a, const TMat4& b)
{
    TMat4 out;
    for (int r = 0; r < 4; ++r)
        out.m[r] = a.m[r] * b;
    return out;
}

TVec4 operator*(const TVec4& v, const TMat4& m)
{
    TVec4 out;
    for (int c = 0; c < 4; ++c)
        out[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + v.w * m.m[3][c];
    return out;
}

TVec3 operator*(const TVec3& p, const TMat4& m)
{
    return TVec3(TVec4(p, 1.0f) * m);
}

TVec3 operator*(const TMat4& m, const TVec3& p)
{
    const TVec4 q(p, 1.0f);
    return TVec3(Dot(m.m[0], q), Dot(m.m[1], q), Dot(m.m[2], q));
}

} // namespace TS50
