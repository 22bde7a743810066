#include "tools/mvecfont/FontConverter.h"

#include "tools/mvecfont/GlyphContours.h"

#include FT_OUTLINE_H

#include <cmath>

namespace cvtools
{

namespace
{

constexpr double kUnitsPerEm = 2048.0; // 16 font units of 128 steps

struct Builder
{
    GlyphContours contours;
    double scale = 1.0; // font units to 1/128 font units

    GlyphContours::Point At(const FT_Vector* v) const
    {
        return {std::lround(v->x * scale), -std::lround(v->y * scale)};
    }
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
        b->contours.QuadTo({std::lround(cx), std::lround(cy)},
                           {std::lround(e.x), std::lround(e.y)});
    };
    quad(p0, a, ab, m);
    quad(m, cd, c, p3);
    return 0;
}

} // namespace

bool ConvertGlyph(FT_Face face, uint32_t code, MvecGlyph& glyph, GlyphForm* form)
{
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    Builder b;
    b.scale = kUnitsPerEm / face->units_per_EM;
    FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline* outline = &face->glyph->outline;
    if (outline->n_points > 0 && FT_Outline_Decompose(outline, &funcs, &b) != 0)
        return false;
    b.contours.Close();

    // A font that asks for even-odd filling fills as the engine does already.
    const bool nonZero = !(outline->flags & FT_OUTLINE_EVEN_ODD_FILL);
    MvecProgram program;
    GlyphForm written = GlyphForm::AsDrawn;
    if (nonZero && b.contours.OverlapsItself() && b.contours.WriteUnion(program))
        written = GlyphForm::Merged;
    else
        b.contours.WriteAsDrawn(program);
    program.End();
    if (form)
        *form = written;

    glyph.code = code;
    glyph.advance = int(std::lround(face->glyph->metrics.horiAdvance * b.scale));
    if (outline->n_points > 0)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(outline, &box);
        glyph.xMin = int(std::lround(box.xMin * b.scale));
        glyph.xMax = int(std::lround(box.xMax * b.scale));
        glyph.yMin = -int(std::lround(box.yMax * b.scale));
        glyph.yMax = -int(std::lround(box.yMin * b.scale));
    }
    glyph.program = program.bytes;
    return true;
}

} // namespace cvtools
