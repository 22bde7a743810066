#include "tools/mvecfont/FontConverter.h"

#include "tools/mvecfont/GlyphContours.h"

#include FT_OUTLINE_H

#include <cmath>

namespace cvtools
{

namespace
{

constexpr double kUnitsPerEm = 2048.0; // 16 font units of 128 steps

// A value rounded to the file's units and clamped to [low, high]; counts the clamps.
long Fit(double value, long low, long high, int& clamped)
{
    const long rounded = std::lround(value);
    if (rounded >= low && rounded <= high)
        return rounded;
    ++clamped;
    return rounded < low ? low : high;
}

struct Builder
{
    GlyphContours contours;
    double scale = 1.0; // font units to 1/128 font units
    int clamped = 0;

    // A point of the program (y down), clamped to the format's range.
    GlyphContours::Point Point(double x, double y)
    {
        return {Fit(x, kMvecValueMin, kMvecValueMax, clamped),
                Fit(y, kMvecValueMin, kMvecValueMax, clamped)};
    }
    GlyphContours::Point At(const FT_Vector* v) { return Point(v->x * scale, -(v->y * scale)); }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->contours.MoveTo(b->At(to));
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->contours.LineTo(b->At(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->contours.QuadTo(b->At(control), b->At(to));
    return 0;
}

// Cubic curves (PostScript outlines) are split at the middle; each half becomes one
// quadratic whose control point is the usual best fit (3 (c1 + c2) - p0 - p3) / 4.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    struct P
    {
        double x, y;
    };
    auto mid = [](P a, P c) { return P{(a.x + c.x) / 2, (a.y + c.y) / 2}; };
    auto point = [](GlyphContours::Point p) { return P{double(p.x), double(p.y)}; };
    const P p0 = point(b->contours.Current()), p1 = point(b->At(c1)), p2 = point(b->At(c2)),
            p3 = point(b->At(to));
    const P a = mid(p0, p1), bc = mid(p1, p2), c = mid(p2, p3);
    const P ab = mid(a, bc), cd = mid(bc, c), m = mid(ab, cd);
    auto quad = [b](P s, P k1, P k2, P e)
    {
        const double cx = (3 * (k1.x + k2.x) - s.x - e.x) / 4;
        const double cy = (3 * (k1.y + k2.y) - s.y - e.y) / 4;
        b->contours.QuadTo(b->Point(cx, cy), b->Point(e.x, e.y));
    };
    quad(p0, a, ab, m);
    quad(m, cd, c, p3);
    return 0;
}

} // namespace

bool ConvertGlyph(FT_Face face, uint32_t code, MvecGlyph& glyph, GlyphReport* report)
{
    GlyphReport ignored;
    GlyphReport& result = report ? *report : ignored;
    result = GlyphReport();
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0)
        return false;
    if (const FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE))
    {
        result.loadError = "FreeType error " + std::to_string(error);
        return false;
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        result.loadError = "the glyph is no outline";
        return false;
    }
    Builder b;
    b.scale = kUnitsPerEm / face->units_per_EM;
    FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline* outline = &face->glyph->outline;
    if (outline->n_points > 0)
        if (const FT_Error error = FT_Outline_Decompose(outline, &funcs, &b))
        {
            result.loadError =
                "its outline cannot be read, FreeType error " + std::to_string(error);
            return false;
        }
    b.contours.Close();

    // A font that asks for even-odd filling fills as the engine does already.
    const bool nonZero = !(outline->flags & FT_OUTLINE_EVEN_ODD_FILL);
    MvecProgram program;
    if (nonZero && b.contours.OverlapsItself() && b.contours.WriteUnion(program))
        result.form = GlyphForm::Merged;
    else
        b.contours.WriteAsDrawn(program);
    program.End();

    // The box and advance are kept within what the engine reads (kMvecMetricLimit).
    glyph.code = code;
    glyph.advance = int(
        Fit(double(face->glyph->metrics.horiAdvance) * b.scale, 0, kMvecMetricLimit, b.clamped));
    glyph.xMin = glyph.xMax = glyph.yMin = glyph.yMax = 0;
    if (outline->n_points > 0)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(outline, &box);
        auto fit = [&b](double value)
        { return int(Fit(value * b.scale, -kMvecMetricLimit, kMvecMetricLimit, b.clamped)); };
        glyph.xMin = fit(double(box.xMin));
        glyph.xMax = fit(double(box.xMax));
        glyph.yMin = fit(-double(box.yMax));
        glyph.yMax = fit(-double(box.yMin));
    }
    glyph.program = program.bytes;
    result.clamped = b.clamped;
    return true;
}

} // namespace cvtools
