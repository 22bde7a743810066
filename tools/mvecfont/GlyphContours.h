#pragma once

// The contours of one glyph on their way into an outline program, in the program's units
// (1/128 font unit, y down).
//
// The engine fills a glyph even-odd: every crossing toggles. Fonts mean non-zero winding, and
// real fonts overlap their contours (a bold numeral drawn as two strokes, an accent laid over its
// letter), so even-odd would punch holes where two contours cover the same place. A glyph whose
// contours overlap like that is written as the union of its contours instead, which fills alike
// under both rules; every other glyph is written as drawn, curves and all.

#include "tools/mvecfont/MvecWriter.h"

#include <vector>

namespace cvtools
{

class GlyphContours
{
public:
    struct Point
    {
        long x = 0;
        long y = 0;
        bool operator==(const Point&) const = default;
    };

    // Starts a contour, closing the one before.
    void MoveTo(Point to);
    void LineTo(Point to);
    void QuadTo(Point control, Point to);
    // Back to the contour's first point when it ends elsewhere; the data closes each contour
    // itself.
    void Close();
    // Where the contour being drawn stands.
    Point Current() const;

    // True when an even-odd fill covers less than the non-zero fill the font means: some place
    // lies inside two contours that wind the same way.
    bool OverlapsItself() const;

    // The contours as drawn: the first move selects fill colour 1, quadratic curves stay.
    void WriteAsDrawn(MvecProgram& program) const;
    // The union of the contours under non-zero winding, as closed polygons of lines. Curves are
    // cut into the three lines the engine's rasteriser draws them with (at t = 1/3, 2/3, 1), so
    // the merged glyph keeps the look of the others. False when the union cannot be made; the
    // program is then untouched.
    bool WriteUnion(MvecProgram& program) const;

private:
    struct Segment
    {
        bool curve = false;
        Point control;
        Point to;
    };
    struct Contour
    {
        Point start;
        std::vector<Segment> segments;
    };

    // Each contour as the polygon the engine fills, scaled up for the clipper.
    std::vector<std::vector<Point>> Polygons() const;

    std::vector<Contour> mContours;
    bool mOpen = false;
};

} // namespace cvtools
