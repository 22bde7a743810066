/*
 * Builds and combines the 2D affine matrices of TMat3 with the point as a row vector on the left.
 * Rotate and Scale post-multiply through MultiplyLinear, so they change only the 2 by 2 linear
 * part and never touch the translation row.
 */
#include "core/platform/TMat3.h"

#include <cmath>

namespace TS50
{

TMat3 TMat3::Rotation(float radians)
{
    // Rows (c, s) and (-s, c): with the point on the left, (1, 0) times Rotation(pi/2) gives (0,
    // 1).
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return TMat3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

void TMat3::Rotate(float radians)
{
    *this = MultiplyLinear(*this, Rotation(radians));
}

void TMat3::Scale(float sx, float sy)
{
    *this = MultiplyLinear(*this, TMat3(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f));
}

TMat3 operator*(const TMat3& a, const TMat3& b)
{
    TMat3 out;
    for (int r = 0; r < 3; ++r)
    {
        const TVec3& row = a.m[r];
        out.m[r] = TVec3(row.x * b.m[0].x + row.y * b.m[1].x + row.z * b.m[2].x,
                         row.x * b.m[0].y + row.y * b.m[1].y + row.z * b.m[2].y,
                         row.x * b.m[0].z + row.y * b.m[1].z + row.z * b.m[2].z);
    }
    return out;
}

TMat3 MultiplyLinear(const TMat3& a, const TMat3& b)
{
    TMat3 out;
    // Only the 2 by 2 parts are multiplied and the third column is forced to 0; a's translation
    // row is copied as it is, not passed through b.
    for (int r = 0; r < 2; ++r)
    {
        const TVec3& row = a.m[r];
        out.m[r] =
            TVec3(row.x * b.m[0].x + row.y * b.m[1].x, row.x * b.m[0].y + row.y * b.m[1].y, 0.0f);
    }
    out.m[2] = a.m[2];
    return out;
}

TVec2 operator*(const TVec2& p, const TMat3& m)
{
    // The point is treated as (x, y, 1), so the translation row is added whole.
    return TVec2(p.x * m.m[0].x + p.y * m.m[1].x + m.m[2].x,
                 p.x * m.m[0].y + p.y * m.m[1].y + m.m[2].y);
}

} // namespace TS50
