#pragma once

// Small helpers the 3D model tests share: matrices, vectors and pixels compared within a
// tolerance.

#include "core/platform/TMat4.h"
#include "core/platform/TVec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace TS50::test
{

inline void ExpectNear(const TVec3& actual, const TVec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const TVec4& actual, const TVec4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void ExpectNear(const TMat4& actual, const TMat4& expected, float tolerance = 1e-5f)
{
    for (int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        ExpectNear(actual.m[row], expected.m[row], tolerance);
    }
}

// The red, green and blue of two 0xAARRGGBB pixels each within the tolerance.
inline bool RgbNear(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// Column form: translation in column 3.
inline TMat4 ColumnTranslation(float x, float y, float z)
{
    TMat4 m;
    m.m[0].w = x;
    m.m[1].w = y;
    m.m[2].w = z;
    return m;
}

// The unit quaternion of a turn by the angle about the z axis.
inline TVec4 QuatAboutZ(float radians)
{
    return TVec4(0.0f, 0.0f, std::sin(radians / 2), std::cos(radians / 2));
}

} // namespace TS50::test
