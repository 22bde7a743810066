/*
 * Decides whether a draw maps screen pixels onto texels by whole-texel moves only, one triangle at
 * a time. GlTexelForPixel first rejects draws lacking the data to check or with a clip transform
 * that is not affine. It then finds the three vertex numbers of each triangle for a list, strip or
 * fan. CornerOf turns each vertex into pixel and texel positions, and TriangleAligned checks the
 * x-to-u and y-to-v mappings separately. The first triangle that fails makes the answer false.
 */
#include "os/gfx/gl/GlTexelAlign.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace TS50
{

namespace
{

// Far below the step of a bilinear weight and of the rasteriser's sub-pixel grid.
constexpr double kTolerance = 1.0 / 1024.0;

struct Corner
{
    double x, y; // pixels, centres on whole numbers
    double u, v; // texels, centres halfway
};

// Copies the bytes instead of casting the pointer, so a float at any byte offset in the vertex
// buffer can be read.
float ReadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

// With row vectors, column 3 makes w; these values keep w at 1 for every vertex, so CornerOf can
// skip the perspective divide.
bool AffineClip(const GfxMatrix& m)
{
    return m.m[0][3] == 0 && m.m[1][3] == 0 && m.m[2][3] == 0 && m.m[3][3] == 1;
}

Corner CornerOf(const GlTexelDraw& d, uint32_t index)
{
    const uint8_t* v = d.vertices + size_t(index) * d.layout.stride;
    const double px = ReadFloat(v + d.layout.position);
    const double py = ReadFloat(v + d.layout.position + 4);
    Corner c{};
    if (d.layout.pretransformed)
    {
        c.x = px;
        c.y = py;
    }
    else
    {
        const double pz = ReadFloat(v + d.layout.position + 8);
        const auto& m = d.toClip.m;
        const double cx = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
        const double cy = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
        // Clip x from -1 to 1 maps to pixels 0 to width; y is flipped because clip y points up
        // while pixel rows go down. For example, cx = 0 with a 640-wide viewport gives x = 320.
        c.x = (cx + 1.0) * 0.5 * d.viewportWidth;
        c.y = (1.0 - cy) * 0.5 * d.viewportHeight;
    }
    // Scales normalised coordinates to texels; for example, u = 0.5 on a 256-wide texture gives
    // 128.
    c.u = double(ReadFloat(v + d.layout.texCoord0)) * d.textureWidth;
    c.v = double(ReadFloat(v + d.layout.texCoord0 + 4)) * d.textureHeight;
    return c;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= kTolerance;
}

// One axis of a triangle: texel = sign * pixel + offset at all three corners, with the
// offset half a texel off a whole number.
bool AxisAligned(double p0, double p1, double p2, double t0, double t1, double t2)
{
    // Sign -1 accepts a mirrored axis, where texel = -pixel + offset.
    for (double sign : {1.0, -1.0})
    {
        // Example: pixels 10 and 20 with texels 10.5 and 20.5 give the same offset 0.5 at both
        // corners. A scale of 2 (texels 21 and 41) gives different offsets for both signs, so the
        // function returns false.
        const double offset = t0 - sign * p0;
        if (!Near(t1 - sign * p1, offset) || !Near(t2 - sign * p2, offset))
            continue;
        // Pixel centres are whole and texel centres are halfway, so offset minus 0.5 must be
        // whole.
        return Near(offset - 0.5, std::round(offset - 0.5));
    }
    return false;
}

bool TriangleAligned(const Corner& a, const Corner& b, const Corner& c)
{
    // Twice the signed area; zero means the three corners lie on one line.
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0)
        return true; // covers no pixel
    return AxisAligned(a.x, b.x, c.x, a.u, b.u, c.u) && AxisAligned(a.y, b.y, c.y, a.v, b.v, c.v);
}

} // namespace

bool GlTexelForPixel(const GlTexelDraw& d)
{
    if (d.layout.position < 0 || d.layout.texCoord0 < 0 || !d.vertices || d.textureWidth == 0 ||
        d.textureHeight == 0 || d.primitiveCount == 0)
        return false;
    if (!d.layout.pretransformed && !AffineClip(d.toClip))
        return false;
    // Without an index buffer, the vertex number is used directly; otherwise it is read as a 16-
    // or 32-bit index.
    auto index = [&](uint32_t i) -> uint32_t
    {
        if (!d.indices)
            return i;
        return d.indices32 ? static_cast<const uint32_t*>(d.indices)[i]
                           : static_cast<const uint16_t*>(d.indices)[i];
    };
    for (uint32_t t = 0; t < d.primitiveCount; ++t)
    {
        uint32_t i0, i1, i2;
        switch (d.type)
        {
        case GfxPrimitiveType::TriangleList:
            i0 = 3 * t, i1 = 3 * t + 1, i2 = 3 * t + 2;
            break;
        // The winding alternates along a strip, but TriangleAligned only tests the area against
        // zero, so the order does not matter.
        case GfxPrimitiveType::TriangleStrip:
            i0 = t, i1 = t + 1, i2 = t + 2;
            break;
        case GfxPrimitiveType::TriangleFan:
            i0 = 0, i1 = t + 1, i2 = t + 2;
            break;
        default:
            // Lines, points and any other primitive type give false.
            return false;
        }
        if (!TriangleAligned(CornerOf(d, index(i0)), CornerOf(d, index(i1)),
                             CornerOf(d, index(i2))))
            return false;
    }
    return true;
}

} // namespace TS50
