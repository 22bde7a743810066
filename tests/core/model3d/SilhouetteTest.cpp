// Outline bands of a mesh in screen space, from known matrices: a camera at the origin looking
// down +z through an orthographic projection of 4 x 4 units onto 400 x 400 pixels.

#include "core/model3d/TSilhouette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace TS50
{
namespace
{

constexpr float kWidth = 4.0f;
constexpr float kPixels = 400.0f;

TMat4 Projection()
{
    TMat4 m;
    m.SetOrthoOffCenter(-2, 2, -2, 2, 0, 10);
    return m;
}

TSilhouette Silhouette(const TColor& colour = TColor(0, 0, 0, 1), float width = kWidth)
{
    return TSilhouette(width, colour, kIdentityMat4, kIdentityMat4, Projection(), kPixels, kPixels);
}

struct TBand
{
    TVec3 p, q;
};

// The segment each band runs along, with its six corners checked for shape and width.
std::vector<TBand> Bands(const T2dVertex* v, int count, float width = kWidth)
{
    std::vector<TBand> bands;
    for (int at = 0; at + 6 <= count; at += 6)
    {
        const T2dVertex* b = v + at;
        auto pos = [&](int i) { return TVec3(b[i].x, b[i].y, b[i].z); };
        EXPECT_EQ(pos(2), pos(3));
        EXPECT_EQ(pos(5), pos(0));
        const TBand band{(pos(0) + pos(1)) * 0.5f, (pos(2) + pos(4)) * 0.5f};
        const TVec3 across = pos(1) - pos(0);
        EXPECT_NEAR(across.Length(), width, 1e-3f);
        EXPECT_NEAR(Dot(across, band.q - band.p), 0.0f, 1e-2f);
        EXPECT_NEAR((pos(2) - pos(4)).Length(), width, 1e-3f);
        bands.push_back(band);
    }
    return bands;
}

TLitVertex Vertex(float x, float y, float z, float nx, float ny, float nz)
{
    return TLitVertex{x, y, z, nx, ny, nz, 0, 0};
}

// A triangle at depth 5 whose first corner faces the eye and the other two face away: its
// silhouette runs from the middle of the first edge to the middle of the third.
void AddStraddlingTriangle(std::vector<TLitVertex>& out, float x, float y)
{
    out.push_back(Vertex(x - 1, y - 1, 5, 0, 0, -1));
    out.push_back(Vertex(x + 1, y - 1, 5, 0, 0, 1));
    out.push_back(Vertex(x - 1, y + 1, 5, 0, 0, 1));
}

TEST(Silhouette, BandLiesOnTheFacingZeroInViewportPixels)
{
    std::vector<TLitVertex> triangle;
    AddStraddlingTriangle(triangle, 0, 0);
    int count = -1;
    const T2dVertex* out =
        Silhouette(TColor(1, 0, 0, 1)).Build(triangle.data(), 3, nullptr, 0, &count);
    ASSERT_EQ(count, 6);
    const std::vector<TBand> bands = Bands(out, count);
    // Crossings at (0, -1) on the first edge and (-1, 0) on the third; pixels with y down,
    // z the normalised depth.
    EXPECT_NEAR(bands[0].p.x, 200, 1e-3f);
    EXPECT_NEAR(bands[0].p.y, 300, 1e-3f);
    EXPECT_NEAR(bands[0].q.x, 100, 1e-3f);
    EXPECT_NEAR(bands[0].q.y, 200, 1e-3f);
    EXPECT_NEAR(bands[0].p.z, 0.5f, 1e-6f);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(out[i].color, TColor32(0xFFFF0000));
        EXPECT_EQ(out[i].u, 0.0f);
        EXPECT_EQ(out[i].v, 0.0f);
    }
}

TEST(Silhouette, TrianglesWithoutACrossingGiveNothing)
{
    const struct
    {
        const char* what;
        std::vector<TLitVertex> vertices;
    } cases[] = {
        {"facing the camera",
         {Vertex(0, 0, 5, 0, 0, -1), Vertex(1, 0, 5, 0, 0, -1), Vertex(0, 1, 5, 0, 0, -1)}},
        {"facing away",
         {Vertex(0, 0, 5, 0, 0, 1), Vertex(1, 0, 5, 0, 0, 1), Vertex(0, 1, 5, 0, 0, 1)}},
        {"all seen edge-on",
         {Vertex(0, 0, 5, 0, 0, 0), Vertex(1, 0, 5, 0, 0, 0), Vertex(0, 1, 5, 0, 0, 0)}},
        {"no vertices", {}},
    };
    for (const auto& c : cases)
    {
        int count = -1;
        Silhouette().Build(c.vertices.data(), uint32_t(c.vertices.size()), nullptr, 0, &count);
        EXPECT_EQ(count, 0) << c.what;
    }
}

TEST(Silhouette, ClosedCubeGivesAClosedChainAroundItsSides)
{
    // Eight shared corners of a cube around (0, 0, 5) with normals pointing out diagonally.
    std::vector<TLitVertex> corners;
    for (int i = 0; i < 8; ++i)
    {
        const float x = i & 1 ? 1.0f : -1.0f, y = i & 2 ? 1.0f : -1.0f, z = i & 4 ? 1.0f : -1.0f;
        TVec3 n(x, y, z);
        n.Normalize();
        corners.push_back(Vertex(x, y, 5 + z, n.x, n.y, n.z));
    }
    const std::vector<uint16_t> indices = {
        0, 2, 1, 1, 2, 3, // front (z = 4)
        4, 5, 6, 5, 7, 6, // back
        0, 1, 4, 1, 5, 4, // bottom
        2, 6, 3, 3, 6, 7, // top
        0, 4, 2, 2, 4, 6, // left
        1, 3, 5, 3, 7, 5, // right
    };
    int count = 0;
    const T2dVertex* out =
        Silhouette().Build(corners.data(), 8, indices.data(), uint32_t(indices.size()), &count);
    // The front face sees the eye, the back face does not: the eight side triangles each carry
    // a piece of the outline.
    ASSERT_EQ(count, 8 * 6);
    const std::vector<TBand> bands = Bands(out, count);
    // Neighbouring triangles share their crossing points, so every end meets exactly one other.
    std::vector<TVec3> ends;
    for (const TBand& b : bands)
    {
        ends.push_back(b.p);
        ends.push_back(b.q);
    }
    for (const TVec3& end : ends)
    {
        int meets = 0;
        for (const TVec3& other : ends)
            meets += (end - other).Length() < 1e-3f;
        EXPECT_EQ(meets, 2) << end.x << "," << end.y;
    }
}

TEST(Silhouette, OutlineBufferGrowsKeepingWhatWasWrittenAndEachBuildHasItsColour)
{
    TSilhouette::FreeBuffers();
    std::vector<TLitVertex> one;
    AddStraddlingTriangle(one, 0, 0);
    int count = 0;
    const T2dVertex* first =
        Silhouette(TColor(0, 0, 1, 1)).Build(one.data(), 3, nullptr, 0, &count);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(TSilhouette::OutlineCapacity(), 50u);
    const std::vector<T2dVertex> single(first, first + 6);

    // Nine bands: the ninth needs records 48..53, so the buffer becomes 54 * 3 / 2.
    std::vector<TLitVertex> nine;
    for (int i = 0; i < 9; ++i)
        AddStraddlingTriangle(nine, 0, 0);
    std::vector<uint16_t> indices;
    for (uint16_t i = 0; i < 27; ++i)
        indices.push_back(i);
    const T2dVertex* out =
        Silhouette(TColor(1, 0, 0, 1)).Build(nine.data(), 27, indices.data(), 27, &count);
    ASSERT_EQ(count, 54);
    EXPECT_EQ(TSilhouette::OutlineCapacity(), 81u);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_EQ(out[i].x, single[i % 6].x) << i;
        EXPECT_EQ(out[i].y, single[i % 6].y) << i;
        EXPECT_EQ(out[i].color, TColor32(0xFFFF0000)) << i;
    }
    // A triangle naming a vertex that is not there draws nothing of it.
    const uint16_t bad[] = {0, 1, 40};
    Silhouette().Build(nine.data(), 27, bad, 3, &count);
    EXPECT_EQ(count, 0);

    TSilhouette::FreeBuffers();
    EXPECT_EQ(TSilhouette::OutlineCapacity(), 0u);
}

TEST(Silhouette, SlantedBandsAreAsWideAsStraightOnes)
{
    // Straight: a triangle whose silhouette runs horizontally on screen; slanted: the
    // straddling triangle's 45-degree one. Bands() checks each width.
    std::vector<TLitVertex> straight = {Vertex(-1, -1, 5, 0, 0, -1), Vertex(1, -1, 5, 0, 0, -1),
                                        Vertex(0, 1, 5, 0, 0, 1)};
    std::vector<TLitVertex> slanted;
    AddStraddlingTriangle(slanted, 0.5f, 0.25f);
    for (float width : {1.0f, 7.5f})
        for (const auto* vertices : {&straight, &slanted})
        {
            int count = 0;
            const T2dVertex* out = Silhouette(TColor(0, 0, 0, 1), width)
                                       .Build(vertices->data(), 3, nullptr, 0, &count);
            ASSERT_EQ(count, 6);
            Bands(out, count, width);
        }
}

} // namespace
} // namespace TS50
