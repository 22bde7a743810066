#pragma once

#include "core/platform/TVec.h"

namespace TS50
{

// 3 by 3 matrix of row vectors for 2D affine transforms: rows (a, b, 0), (c, d, 0),
// (tx, ty, 1). A point is a row vector on the left, so in A * B the transform A applies first.
struct TMat3
{
    TVec3 m[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    constexpr TMat3() = default;
    constexpr TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                    float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }

    constexpr void SetIdentity() { *this = TMat3(); }

    static TMat3 Rotation(float radians);
    // Rotation and scale act on the linear part only; the translation row stays as it is.
    void Rotate(float radians);
    void Scale(float sx, float sy);
    void Scale(float s) { Scale(s, s); }
};

TMat3 operator*(const TMat3& a, const TMat3& b);
// The product of the linear parts, keeping a's translation untransformed.
TMat3 MultiplyLinear(const TMat3& a, const TMat3& b);
TVec2 operator*(const TVec2& p, const TMat3& m);

inline constexpr TMat3 kIdentityMat3{};

} // namespace TS50
