/*
 * An RGBA canvas, four bytes per pixel in row-major order, that demo images are drawn into. Fill
 * and the gradients overwrite pixels outright. The shapes all go through Paint: it walks the
 * shape's box plus a pixel of margin and asks a per-shape signed-distance lambda how deep each
 * pixel centre lies, turning that depth into coverage for Blend. Blend composites source-over with
 * straight alpha and drops pixels off the canvas, so shapes and blits may spill past the edges.
 * Shade recolours the non-transparent pixels afterwards.
 */
#include "tools/democontent/Canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace democontent
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

uint8_t Mix(uint8_t a, uint8_t b, double t)
{
    // b - a is computed as int, so it may be negative: a=200, b=100, t=0.5 gives 150.
    return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

Rgba Darker(Rgba c)
{
    // Integer scaling of the colour channels to 6/10, with alpha kept: 255 becomes 153 and 200
    // becomes 120. The shapes use it for their rims.
    return {static_cast<uint8_t>(c.r * 6 / 10), static_cast<uint8_t>(c.g * 6 / 10),
            static_cast<uint8_t>(c.b * 6 / 10), c.a};
}

// Signed distance of a point to an axis-aligned ellipse (positive inside), close enough for
// anti-aliasing: the implicit function scaled by its gradient.
double EllipseDistance(double x, double y, double rx, double ry)
{
    const double f = (x * x) / (rx * rx) + (y * y) / (ry * ry) - 1;
    const double gx = 2 * x / (rx * rx), gy = 2 * y / (ry * ry);
    const double g = std::sqrt(gx * gx + gy * gy);
    // The gradient vanishes at the centre, so the smaller radius is returned there as the depth.
    // Elsewhere, with rx=ry=10: at (10,0) the result is 0, and at (11,0) f=0.21 and g=0.22 give
    // about -0.95.
    return g > 1e-9 ? -f / g : std::min(rx, ry);
}

// Signed distance to a convex polygon (positive inside) whose corners run anticlockwise as
// seen on the screen (y grows downward): top, left, bottom, right.
double PolygonDistance(double x, double y, const double (*points)[2], int count)
{
    double inside = 1e9;
    for (int i = 0; i < count; ++i)
    {
        const double* a = points[i];
        const double* b = points[(i + 1) % count];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double length = std::sqrt(ex * ex + ey * ey);
        // Distance to the edge's line, positive on the inner side.
        const double d = ((x - a[0]) * ey - (y - a[1]) * ex) / length;
        inside = std::min(inside, d);
    }
    return inside;
}

} // namespace

bool ParseColour(const std::string& text, Rgba* colour)
{
    // Only '#' followed by 6 or 8 hex digits is accepted. On failure *colour is left untouched.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    // The isxdigit check above already rejects the sign, whitespace and "0x" prefix that strtoul
    // would otherwise accept. For example, "#FF8000" gives r=255, g=128, b=0 and a=255.
    const unsigned long value = std::strtoul(text.c_str() + 1, nullptr, 16);
    if (text.size() == 7)
        *colour = {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255};
    else
        *colour = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return true;
}

// Every pixel starts as transparent black, which Shade and Blit treat as empty.
Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height) * 4, 0)
{
}

Rgba Canvas::At(int x, int y) const
{
    // There is no bounds check: x must lie in [0,width) and y in [0,height).
    const uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::Fill(Rgba colour)
{
    for (size_t i = 0; i < mPixels.size(); i += 4)
    {
        mPixels[i] = colour.r;
        mPixels[i + 1] = colour.g;
        mPixels[i + 2] = colour.b;
        mPixels[i + 3] = colour.a;
    }
}

void Canvas::VerticalGradient(Rgba top, Rgba bottom)
{
    Gradient(top, bottom, true);
}

void Canvas::HorizontalGradient(Rgba left, Rgba right)
{
    Gradient(left, right, false);
}

void Canvas::Gradient(Rgba from, Rgba to, bool vertical)
{
    const int steps = vertical ? mHeight : mWidth;
    for (int i = 0; i < steps; ++i)
    {
        // t runs from 0 to 1 inclusive; a height of 5 gives 0, .25, .5, .75 and 1. A single row or
        // column takes the from colour and avoids dividing by zero.
        const double t = steps > 1 ? double(i) / (steps - 1) : 0;
        const Rgba c{Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t),
                     Mix(from.a, to.a, t)};
        for (int j = 0; j < (vertical ? mWidth : mHeight); ++j)
        {
            const int x = vertical ? j : i, y = vertical ? i : j;
            uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
}

void Canvas::Blend(int x, int y, Rgba colour, double alpha)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || alpha <= 0)
        return;
    uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    // sa is the shape's coverage times the colour's own alpha, and oa is the Porter-Duff "over"
    // alpha.
    const double sa = alpha * colour.a / 255.0;
    const double da = p[3] / 255.0;
    const double oa = sa + da * (1 - sa);
    // When both source and destination are fully transparent, the pixel is left as it is and the
    // division by oa is avoided.
    if (oa <= 0)
        return;
    auto channel = [&](uint8_t s, uint8_t d)
    { return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa)); };
    p[0] = channel(colour.r, p[0]);
    p[1] = channel(colour.g, p[1]);
    p[2] = channel(colour.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

template <typename Distance>
void Canvas::Paint(double cx, double cy, double w, double h, Rgba colour, Distance distance)
{
    // The box is grown by one pixel on each side so that the anti-aliased fringe just outside the
    // edge is reached. It is clamped to the canvas.
    const int x0 = std::max(0, int(std::floor(cx - w / 2 - 1)));
    const int x1 = std::min(mWidth - 1, int(std::ceil(cx + w / 2 + 1)));
    const int y0 = std::max(0, int(std::floor(cy - h / 2 - 1)));
    const int y1 = std::min(mHeight - 1, int(std::ceil(cy + h / 2 + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            Rgba c = colour;
            // Distances are taken at the pixel centre relative to the shape's centre. The lambda
            // may swap c for the rim colour.
            const double d = distance(x + 0.5 - cx, y + 0.5 - cy, &c);
            // Depths from -0.5 to 0.5 map to coverage 0 to 1, so a centre exactly on the edge gets
            // half.
            Blend(x, y, c, std::clamp(d + 0.5, 0.0, 1.0));
        }
}

void Canvas::Rect(double cx, double cy, double w, double h, Rgba colour, double rim)
{
    Paint(cx, cy, w, h, colour,
          [&](double x, double y, Rgba* c)
          {
              // The depth is the distance to the nearer side. Pixels shallower than rim are drawn
              // in the darker colour.
              const double d = std::min(w / 2 - std::abs(x), h / 2 - std::abs(y));
              if (d < rim)
                  *c = Darker(colour);
              return d;
          });
}

void Canvas::Ellipse(double cx, double cy, double w, double h, Rgba colour, double rim)
{
    Paint(cx, cy, w, h, colour,
          [&](double x, double y, Rgba* c)
          {
              const double d = EllipseDistance(x, y, w / 2, h / 2);
              if (d < rim)
                  *c = Darker(colour);
              return d;
          });
}

void Canvas::Ring(double cx, double cy, double w, double h, double thickness, Rgba colour)
{
    Paint(cx, cy, w, h, colour,
          [&](double x, double y, Rgba*)
          {
              const double outer = EllipseDistance(x, y, w / 2, h / 2);
              const double inner = EllipseDistance(x, y, w / 2 - thickness, h / 2 - thickness);
              // Inside the outer ellipse and outside the inner one. Taking the minimum of the two
              // depths keeps only their intersection.
              return std::min(outer, -inner);
          });
}

void Canvas::Diamond(double cx, double cy, double w, double h, Rgba colour, double rim)
{
    // PolygonDistance needs this corner order for inside to come out positive.
    const double points[4][2] = {{0, -h / 2}, {-w / 2, 0}, {0, h / 2}, {w / 2, 0}};
    Paint(cx, cy, w, h, colour,
          [&](double x, double y, Rgba* c)
          {
              const double d = PolygonDistance(x, y, points, 4);
              if (d < rim)
                  *c = Darker(colour);
              return d;
          });
}

void Canvas::Triangle(double cx, double cy, double w, double h, Rgba colour, double rim)
{
    const double points[3][2] = {{0, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
    Paint(cx, cy, w, h, colour,
          [&](double x, double y, Rgba* c)
          {
              const double d = PolygonDistance(x, y, points, 3);
              if (d < rim)
                  *c = Darker(colour);
              return d;
          });
}

void Canvas::Gear(double cx, double cy, double w, double h, int teeth, Rgba colour)
{
    Paint(cx, cy, w, h, colour,
          [&](double x, double y, Rgba* c)
          {
              // A disc whose radius steps out on every tooth, with a hole in the middle.
              const double angle = std::atan2(y / h, x / w);
              // Dividing by w and h spaces the teeth evenly around an ellipse. Adding teeth keeps
              // fmod's argument non-negative. Each tooth period spends its first half at full
              // radius and its second half at 0.8, so 8 teeth alternate every 22.5 degrees.
              const double tooth =
                  std::fmod(angle / (2 * kPi) * teeth + teeth, 1.0) < 0.5 ? 1.0 : 0.8;
              const double rx = w / 2 * tooth, ry = h / 2 * tooth;
              const double outer = EllipseDistance(x, y, rx, ry);
              const double hole = EllipseDistance(x, y, w / 8, h / 8);
              // This subtracts a central hole a quarter of the box across. The rim is a fixed 2
              // pixels wide.
              const double d = std::min(outer, -hole);
              if (d < 2)
                  *c = Darker(colour);
              return d;
          });
}

void Canvas::Cross(double cx, double cy, double w, double h, double thickness, Rgba colour)
{
    Paint(cx, cy, w, h, colour,
          [&](double x, double y, Rgba*)
          {
              // Two bars along the diagonals of the box.
              const double len = std::sqrt(w * w + h * h);
              // |x*h - y*w| / len is the distance to the diagonal through the direction (w,h).
              // Taking the maximum of the two bars joins them, and the box term clips their ends.
              const double d1 = thickness / 2 - std::abs(x * h - y * w) / len;
              const double d2 = thickness / 2 - std::abs(x * h + y * w) / len;
              const double box = std::min(w / 2 - std::abs(x), h / 2 - std::abs(y));
              return std::min(std::max(d1, d2), box);
          });
}

void Canvas::Shade(double strength)
{
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
        {
            uint8_t* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
            // Transparent pixels are skipped so the background stays empty.
            if (p[3] == 0)
                continue;
            // Light falls from the upper left: +strength there, -strength at the lower right.
            const double t = (double(x) / mWidth + double(y) / mHeight) / 2;
            const double factor = 1 + strength * (1 - 2 * t);
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<uint8_t>(std::clamp(std::lround(p[i] * factor), 0L, 255L));
        }
}

void Canvas::Blit(const Canvas& other, int x, int y)
{
    for (int j = 0; j < other.mHeight; ++j)
        for (int i = 0; i < other.mWidth; ++i)
        {
            const Rgba c = other.At(i, j);
            // The colour is passed as opaque and its alpha is given as coverage, so Blend's sa
            // equals the other canvas's pixel alpha. Off-canvas pixels are dropped by Blend.
            Blend(x + i, y + j, {c.r, c.g, c.b, 255}, c.a / 255.0);
        }
}

} // namespace democontent
