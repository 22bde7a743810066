#pragma once

#include "core/platform/TVec.h"

namespace TS50
{

// 4 by 4 matrix of row vectors: a point is a row vector on the left, the translation sits in
// the last row, and in A * B the transform A applies first.
struct TMat4
{
    TVec4 m[4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                  {0.0f, 1.0f, 0.0f, 0.0f},
                  {0.0f, 0.0f, 1.0f, 0.0f},
                  {0.0f, 0.0f, 0.0f, 1.0f}};

    constexpr TMat4() = default;
    constexpr TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                    float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                    float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
    {
    }
    constexpr TMat4(const TVec4& r0, const TVec4& r1, const TVec4& r2, const TVec4& r3)
        : m{r0, r1, r2, r3}
    {
    }

    TMat4& operator/=(float s);
    bool operator==(const TMat4& o) const = default;

    float Determinant() const;
    TMat4 Transpose() const;
    TMat4 Cofactors() const;
    // The identity when the matrix is singular.
    TMat4 Inverse() const;
    // Left-handed off-centre orthographic projection.
    void SetOrthoOffCenter(float left, float right, float bottom, float top, float zNear,
                           float zFar);
};

TMat4 operator*(const TMat4& a, const TMat4& b);
TVec4 operator*(const TVec4& v, const TMat4& m);
// Transforms a point: (p, 1) times m, the fourth component dropped without a division.
TVec3 operator*(const TVec3& p, const TMat4& m);
// The column form used for bone matrices: m times (p, 1) with the rows as dot products.
TVec3 operator*(const TMat4& m, const TVec3& p);

inline constexpr TMat4 kIdentityMat4{};

} // namespace TS50
