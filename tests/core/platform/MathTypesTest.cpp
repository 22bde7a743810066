/*
 * Tests the vector, matrix, rectangle and color types. Matrices follow the row-vector convention:
 * a vector multiplies from the left, the translation sits in the last row, and in A * B the
 * transform A applies first. The tests fix the zero and identity defaults and what the degenerate
 * cases return: normalizing zero, inverting a singular matrix and intersecting disjoint
 * rectangles. They also cover the clip-space mapping of the orthographic projection, HSL
 * conversion and the ARGB packing of TColor32.
 */
#include "core/platform/TColor.h"
#include "core/platform/TMat3.h"
#include "core/platform/TMat4.h"
#include "core/platform/TRect.h"
#include "core/platform/TVec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

using namespace TS50;

namespace
{

void ExpectNear(const TMat4& a, const TMat4& b, float eps = 1e-5f)
{
    // Compares element by element within eps, naming the failing element.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "element " << r << "," << c;
}

TMat4 Translation(float x, float y, float z)
{
    // Row-vector layout: x, y and z go in the last row.
    return TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

} // namespace

TEST(MathConstants, DefaultsAndSharedValues)
{
    EXPECT_EQ(TMat4(), kIdentityMat4);
    EXPECT_EQ(kIdentityMat4.m[3], kPointVec4);
    EXPECT_EQ(kPointVec4, TVec4(0, 0, 0, 1));
    EXPECT_EQ(kZeroVec4, TVec4());
    EXPECT_EQ(kZeroVec3, TVec3(0, 0, 0));
    EXPECT_EQ(kIdentityMat3.m[1], TVec3(0, 1, 0));
    // The marker that the 3D code looks for in bone data.
    EXPECT_EQ(std::bit_cast<uint32_t>(kUnsetVec4.x), 0xFF7FFFFFu);
    EXPECT_EQ(kUnsetVec4.w, -3.4028235e38f);
    EXPECT_EQ(TColor32().value, 0u);
    EXPECT_EQ(TColor(), TColor(0, 0, 0, 0));
}

TEST(Vectors, CrossDotNormalize)
{
    EXPECT_EQ(Cross(TVec3(1, 0, 0), TVec3(0, 1, 0)), TVec3(0, 0, 1));
    EXPECT_EQ(Cross(TVec3(0, 0, 1), TVec3(1, 0, 0)), TVec3(0, 1, 0));
    EXPECT_FLOAT_EQ(TVec3(3, 4, 0).Length(), 5.0f);
    TVec3 zero;
    // Normalizing a zero vector returns zero rather than dividing by its zero length.
    EXPECT_EQ(zero.Normalize(), TVec3(0, 0, 0));
    TVec3 v(0, 3, 4);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.Length(), 1.0f);
    // Scaling binds first: (3,4) * 2 = (6,8), plus (1,2) gives (7,10).
    EXPECT_EQ(TVec2(1, 2) + TVec2(3, 4) * 2.0f, TVec2(7, 10));
    // -(1,-2) = (-1,2), minus (1,1) gives (-2,1).
    EXPECT_EQ(-TVec2(1, -2) - TVec2(1, 1), TVec2(-2, 1));

    // The four-dimensional cross product is orthogonal to all three inputs.
    const TVec4 a(1, 2, 3, 4), b(-2, 0, 5, 1), c(3, -1, 0, 2);
    const TVec4 n = Cross(a, b, c);
    EXPECT_NE(n, kZeroVec4);
    EXPECT_FLOAT_EQ(Dot(n, a), 0.0f);
    EXPECT_FLOAT_EQ(Dot(n, b), 0.0f);
    EXPECT_FLOAT_EQ(Dot(n, c), 0.0f);
    // The unit x, y and z axes give -w, which fixes the sign of the four-dimensional cross
    // product.
    EXPECT_EQ(Cross(TVec4(1, 0, 0, 0), TVec4(0, 1, 0, 0), TVec4(0, 0, 1, 0)), TVec4(0, 0, 0, -1));
}

TEST(Mat4, InverseProductsAndTransforms)
{
    ExpectNear(Translation(1, 2, 3).Inverse(), Translation(-1, -2, -3));
    // The second row is twice the first, so the determinant is 0 and Inverse returns identity
    // instead of dividing by zero.
    const TMat4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 0, 1);
    EXPECT_EQ(singular.Determinant(), 0.0f);
    EXPECT_EQ(singular.Inverse(), kIdentityMat4);

    const TMat4 m(2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, -2, 1, 1);
    // The last column is (0,0,0,1), so the determinant is that of the upper 3x3: 2 * (12 - 0) + 1
    // * (1 - 0) = 25.
    EXPECT_FLOAT_EQ(m.Determinant(), 25.0f);
    ExpectNear(m * m.Inverse(), kIdentityMat4);
    ExpectNear(m.Inverse() * m, kIdentityMat4);
    EXPECT_EQ(m.Transpose().Transpose(), m);
    // Row 0 of the transpose is column 0 of m: 2, 1, 0, 5.
    EXPECT_EQ(m.Transpose().m[0], TVec4(2, 1, 0, 5));

    // Row-vector convention: in A * B the transform A applies first.
    const TMat4 scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    const TVec3 p(1, 1, 1);
    // Scale first gives (2,2,2) + (1,2,3) = (3,4,5); translation first gives (2,3,4) * 2 =
    // (4,6,8). A w of 0 marks a direction, which translation leaves unchanged.
    EXPECT_EQ(p * (scale * Translation(1, 2, 3)), TVec3(3, 4, 5));
    EXPECT_EQ(p * (Translation(1, 2, 3) * scale), TVec3(4, 6, 8));
    EXPECT_EQ(TVec4(1, 1, 1, 0) * Translation(1, 2, 3), TVec4(1, 1, 1, 0));
    // The column form reads the translation from the last column.
    EXPECT_EQ(Translation(1, 2, 3).Transpose() * p, TVec3(2, 3, 4));
}

TEST(Mat4, OrthoOffCenterMapsCornersToClipSpace)
{
    TMat4 m;
    // x from 0 to 1024 maps to -1..1, y from 0 to 768 maps to 1..-1 (flipped), and z from 0 to 1
    // stays 0..1, with no cross terms.
    m.SetOrthoOffCenter(0, 1024, 768, 0, 0, 1);
    const TVec4 topLeft = TVec4(0, 0, 0, 1) * m;
    const TVec4 bottomRight = TVec4(1024, 768, 1, 1) * m;
    EXPECT_EQ(topLeft, TVec4(-1, 1, 0, 1));
    EXPECT_EQ(bottomRight, TVec4(1, -1, 1, 1));
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[2][3], 0.0f);
}

TEST(Mat3, RotateScaleKeepTranslation)
{
    // A quarter turn takes (1,0) to (0,1).
    const TVec2 r = TVec2(1, 0) * TMat3::Rotation(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);

    TMat3 m(1, 0, 0, 0, 1, 0, 5, 6, 1);
    // Rotate and Scale change only the 2x2 linear part. The translation row (5,6,1) and the zero
    // third column stay, and the first element becomes 3 * cos 0.7.
    m.Rotate(0.7f);
    EXPECT_EQ(m.m[2], TVec3(5, 6, 1));
    m.Scale(3.0f);
    EXPECT_EQ(m.m[2], TVec3(5, 6, 1));
    EXPECT_FLOAT_EQ(m.m[0].x, 3 * std::cos(0.7f));
    EXPECT_EQ(m.m[0].z, 0.0f);

    TMat3 s(1, 0, 0, 0, 1, 0, 5, 6, 1);
    // Scaling applies before the translation: (1 * 2 + 5, 1 * 3 + 6) = (7,9).
    s.Scale(2, 3);
    EXPECT_EQ(TVec2(1, 1) * s, TVec2(7, 9));

    // The full product transforms the translation of the first by the second.
    const TMat3 move(1, 0, 0, 0, 1, 0, 10, 20, 1);
    const TMat3 scale(2, 0, 0, 0, 3, 0, 0, 0, 1);
    // Move first gives (11,21), then scale gives (22,63). MultiplyLinear leaves the first matrix's
    // translation row as it was.
    EXPECT_EQ(TVec2(1, 1) * (move * scale), TVec2(22, 63));
    EXPECT_EQ(MultiplyLinear(move, scale).m[2], TVec3(10, 20, 1));
    m.SetIdentity();
    EXPECT_EQ(m.m[0], TVec3(1, 0, 0));
}

TEST(Rect, UnionAndIntersect)
{
    // Union is the bounding box and Intersect is the overlap. For disjoint inputs Intersect
    // returns an inverted rectangle (right < left, bottom < top) rather than a flagged empty one.
    TRect r;
    r.Union(TRect(0, 0, 10, 10), TRect(5, -5, 20, 8));
    EXPECT_EQ(r, TRect(0, -5, 20, 10));
    r.Intersect(TRect(0, 0, 10, 10), TRect(5, -5, 20, 8));
    EXPECT_EQ(r, TRect(5, 0, 10, 8));
    r.Intersect(TRect(0, 0, 10, 10), TRect(20, 20, 30, 30));
    EXPECT_LT(r.right, r.left);
    EXPECT_LT(r.bottom, r.top);
}

TEST(Color, HslTable)
{
    // Hue runs from 0 to 1, so 0 and 1 both give red. Saturation 0 gives gray at the lightness,
    // lightness 1 gives white, and the alpha argument is passed through. At (0.5, 1, 0.25) the
    // result is (0, 0.5, 0.5).
    struct Case
    {
        float h, s, l;
        TColor want;
    } const cases[] = {
        {0.0f, 1.0f, 0.5f, {1, 0, 0, 0.25f}},     {1.0f / 3, 1.0f, 0.5f, {0, 1, 0, 0.25f}},
        {2.0f / 3, 1.0f, 0.5f, {0, 0, 1, 0.25f}}, {0.0f, 0.0f, 0.75f, {0.75f, 0.75f, 0.75f, 0.25f}},
        {1.0f / 6, 1.0f, 0.5f, {1, 1, 0, 0.25f}}, {0.5f, 1.0f, 0.25f, {0, 0.5f, 0.5f, 0.25f}},
        {1.0f, 1.0f, 0.5f, {1, 0, 0, 0.25f}},     {0.0f, 0.5f, 1.0f, {1, 1, 1, 0.25f}},
    };
    for (const Case& c : cases)
    {
        const TColor got = TColor::FromHsl(c.h, c.s, c.l, 0.25f);
        EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.h << " " << c.s << " " << c.l;
        EXPECT_NEAR(got.g, c.want.g, 1e-5f) << c.h << " " << c.s << " " << c.l;
        EXPECT_NEAR(got.b, c.want.b, 1e-5f) << c.h << " " << c.s << " " << c.l;
        EXPECT_EQ(got.a, 0.25f);
    }
}

TEST(Color, PackingAndUnpacking)
{
    TColor32 c;
    c.SetFromColor(TColor(1, 0.5f, 0, 1));
    // Packed as ARGB with alpha in the top byte. 0.5 * 255 = 127.5 becomes 0x7F, so the conversion
    // truncates.
    EXPECT_EQ(c.value, 0xFFFF7F00u);
    c.SetRGBA(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c.value, 0x78123456u);
    EXPECT_EQ(c.GetA(), 0x78);
    EXPECT_EQ(c.GetR(), 0x12);
    EXPECT_EQ(c.GetG(), 0x34);
    EXPECT_EQ(c.GetB(), 0x56);
    c.SetA(0xFF);
    EXPECT_EQ(c.value, 0xFF123456u);
    // SetARGB takes the packed value as it is: alpha 0x80, red 0xFF, green 0, blue 0x33.
    c.SetARGB(0x80FF0033u);

    TColor f;
    f.SetFromColor32(c);
    EXPECT_EQ(f, TColor(1.0f, 0.0f, 0x33 / 255.0f, 0x80 / 255.0f));
    TColor32 back;
    back.SetFromColor(f);
    // Each channel is a multiple of 1/255, so converting back gives the same bytes.
    EXPECT_EQ(back, c);
}
