/*
 * Collects a glyph outline as contours of line and quadratic segments, then writes it to an
 * outline program either as drawn or as one merged union of polygons. MoveTo, LineTo and QuadTo
 * build the contours, and Close must run before anything reads them, so that the last contour ends
 * at its own start. The overlap test and the union both go through the Clipper library on integer
 * paths scaled by kScale, with each curve flattened into two extra points. WriteUnion writes only
 * lines, so a merged glyph loses its curves.
 */
#include "tools/mvecfont/GlyphContours.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace cvtools
{

namespace
{

// The clipper works on integers: contours are scaled up so the points of flattened curves and
// the crossings it computes keep a sixty-fourth of a unit.
constexpr long kScale = 64;

// Points are copied one to one, already scaled by Polygons; each contour becomes one closed path.
ClipperLib::Paths ToPaths(const std::vector<std::vector<GlyphContours::Point>>& polygons)
{
    ClipperLib::Paths paths;
    for (const auto& polygon : polygons)
    {
        ClipperLib::Path path;
        for (const GlyphContours::Point& p : polygon)
            path.emplace_back(p.x, p.y);
        paths.push_back(std::move(path));
    }
    return paths;
}

// The union of closed paths under a fill rule; false when the clipper refuses them.
bool Union(const ClipperLib::Paths& paths, ClipperLib::PolyFillType rule,
           ClipperLib::Paths& solution)
{
    // A clipperException from the library becomes false, so OverlapsItself reports no overlap and
    // WriteUnion fails, and either way the glyph is written as drawn.
    try
    {
        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(true);
        clipper.AddPaths(paths, ClipperLib::ptSubject, true);
        return clipper.Execute(ClipperLib::ctUnion, solution, rule, rule);
    }
    catch (const ClipperLib::clipperException&)
    {
        return false;
    }
}

// Outer polygons count positive, holes negative.
double FilledArea(const ClipperLib::Paths& paths)
{
    double area = 0;
    for (const ClipperLib::Path& path : paths)
        area += ClipperLib::Area(path);
    return area;
}

} // namespace

void GlyphContours::MoveTo(Point to)
{
    // A move closes the contour before it. A lone move leaves a contour holding just its start
    // point, because Close then adds nothing.
    Close();
    mContours.push_back({to, {}});
    mOpen = true;
}

void GlyphContours::LineTo(Point to)
{
    // A segment that comes before any move has no contour to join and is dropped.
    if (mOpen)
        mContours.back().segments.push_back({false, {}, to});
}

void GlyphContours::QuadTo(Point control, Point to)
{
    if (mOpen)
        mContours.back().segments.push_back({true, control, to});
}

void GlyphContours::Close()
{
    if (!mOpen)
        return;
    Contour& contour = mContours.back();
    // The closing line is added only when the contour ends away from its start: a last segment to
    // (10, 0) on a contour starting at (0, 0) gets a line back to (0, 0).
    const Point last = contour.segments.empty() ? contour.start : contour.segments.back().to;
    if (!(last == contour.start))
        contour.segments.push_back({false, {}, contour.start});
    mOpen = false;
}

GlyphContours::Point GlyphContours::Current() const
{
    // With no contours this returns the default point, which CubicTo then takes as the start of
    // its curve.
    if (mContours.empty())
        return {};
    const Contour& contour = mContours.back();
    return contour.segments.empty() ? contour.start : contour.segments.back().to;
}

std::vector<std::vector<GlyphContours::Point>> GlyphContours::Polygons() const
{
    std::vector<std::vector<Point>> polygons;
    auto scaled = [](double x, double y) {
        return Point{std::lround(x * kScale), std::lround(y * kScale)};
    };
    for (const Contour& contour : mContours)
    {
        std::vector<Point> polygon{scaled(double(contour.start.x), double(contour.start.y))};
        Point from = contour.start;
        for (const Segment& segment : contour.segments)
        {
            // A quadratic is sampled at t = 1/3 and 2/3 with weights (1-t)², 2t(1-t) and t². From
            // (0, 0) with control (3, 0) to (3, 3), t = 1/3 gives (1.667, 0.333), which scales to
            // (107, 21).
            if (segment.curve)
                for (double t : {1.0 / 3.0, 2.0 / 3.0})
                {
                    const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
                    polygon.push_back(
                        scaled(a * from.x + b * segment.control.x + c * segment.to.x,
                               a * from.y + b * segment.control.y + c * segment.to.y));
                }
            polygon.push_back(scaled(double(segment.to.x), double(segment.to.y)));
            from = segment.to;
        }
        polygons.push_back(std::move(polygon));
    }
    return polygons;
}

bool GlyphContours::OverlapsItself() const
{
    // Where same-direction contours overlap, non-zero counts the shared area once while even-odd
    // leaves it empty. If either union fails, the answer is no overlap.
    const ClipperLib::Paths paths = ToPaths(Polygons());
    ClipperLib::Paths nonZero, evenOdd;
    if (!Union(paths, ClipperLib::pftNonZero, nonZero) ||
        !Union(paths, ClipperLib::pftEvenOdd, evenOdd))
        return false;
    // Even-odd never covers more than non-zero; more than a square unit less is an overlap.
    return FilledArea(nonZero) - FilledArea(evenOdd) > double(kScale * kScale);
}

void GlyphContours::WriteAsDrawn(MvecProgram& program) const
{
    bool first = true;
    for (const Contour& contour : mContours)
    {
        // Fill(1) follows only the first move, so one fill command covers every contour.
        program.Move(int(contour.start.x), int(contour.start.y));
        if (first)
            program.Fill(1);
        first = false;
        for (const Segment& segment : contour.segments)
        {
            if (segment.curve)
                program.Quad(int(segment.control.x), int(segment.control.y), int(segment.to.x),
                             int(segment.to.y));
            else
                program.Line(int(segment.to.x), int(segment.to.y));
        }
    }
}

bool GlyphContours::WriteUnion(MvecProgram& program) const
{
    ClipperLib::Paths merged;
    // Non-zero is the rule ConvertGlyph has already settled on before calling this.
    if (!Union(ToPaths(Polygons()), ClipperLib::pftNonZero, merged))
        return false;
    MvecProgram out;
    bool first = true;
    for (const ClipperLib::Path& path : merged)
    {
        // Back to program units; points that round together become one.
        std::vector<Point> points;
        for (const ClipperLib::IntPoint& p : path)
        {
            // Dividing by kScale with rounding maps X = 130 to 2, so neighbouring crossings can
            // merge into one point.
            const Point point{std::lround(double(p.X) / kScale), std::lround(double(p.Y) / kScale)};
            if (points.empty() || !(points.back() == point))
                points.push_back(point);
        }
        // The first point is dropped from the end because the closing line back to points[0] is
        // written explicitly below.
        while (points.size() > 1 && points.back() == points.front())
            points.pop_back();
        // Polygons that rounding has collapsed to fewer than three points are skipped.
        if (points.size() < 3)
            continue;
        out.Move(int(points[0].x), int(points[0].y));
        if (first)
            out.Fill(1);
        first = false;
        for (size_t i = 1; i < points.size(); ++i)
            out.Line(int(points[i].x), int(points[i].y));
        out.Line(int(points[0].x), int(points[0].y));
    }
    // When every polygon collapsed, program is left unchanged and the caller writes the contours
    // as drawn instead.
    if (first)
        return false;
    // Built in a separate program and appended only on success, so a failed union leaves nothing
    // half written.
    program.bytes += out.bytes;
    return true;
}

} // namespace cvtools
