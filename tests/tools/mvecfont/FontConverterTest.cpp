// The font converter's glyphs against the font's own rasteriser: the engine fills an outline
// program even-odd, the font means non-zero winding, and wherever a glyph's contours overlap the
// converter writes their union so both fill the same pixels. Fixture fonts are built in memory;
// the demo's font comes from the system's fonts.
#include "tests/tools/mvecfont/TrueTypeBuilder.h"

#include "tools/mvecfont/FontConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace cvtools;
using namespace fonttest;

namespace
{

// ---- the engine's side: an outline program filled even-odd ---------------------------------

struct Edge
{
    double x0, y0, x1, y1;
};

// The program's edges, curves cut into three lines as the engine's rasteriser cuts them.
std::vector<Edge> ProgramEdges(const std::string& program)
{
    std::vector<Edge> edges;
    auto value = [&program](size_t at)
    {
        return double(
            int16_t(uint16_t(uint8_t(program[at])) | uint16_t(uint8_t(program[at + 1])) << 8));
    };
    double x = 0, y = 0;
    for (size_t at = 0; at < program.size();)
    {
        const uint8_t command = uint8_t(program[at]);
        if (command == kMvecMove || command == kMvecLine)
        {
            const double nx = value(at + 1), ny = value(at + 3);
            if (command == kMvecLine)
                edges.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
            at += 5;
        }
        else if (command == kMvecQuad)
        {
            const double cx = value(at + 1), cy = value(at + 3);
            const double ex = value(at + 5), ey = value(at + 7);
            double fromX = x, fromY = y;
            for (double t : {1.0 / 3, 2.0 / 3, 1.0})
            {
                const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
                const double px = a * x + b * cx + c * ex;
                const double py = a * y + b * cy + c * ey;
                edges.push_back({fromX, fromY, px, py});
                fromX = px;
                fromY = py;
            }
            x = ex;
            y = ey;
            at += 9;
        }
        else if (command == kMvecFill || command == kMvecAltColour)
            at += 2;
        else if (command == kMvecEnd)
            break;
        else
        {
            ADD_FAILURE() << "unexpected command " << int(command);
            break;
        }
    }
    return edges;
}

bool EvenOddInside(const std::vector<Edge>& edges, double x, double y)
{
    bool inside = false;
    for (const Edge& e : edges)
        if ((e.y0 > y) != (e.y1 > y) && x < e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0))
            inside = !inside;
    return inside;
}

// How much less than a non-zero fill an even-odd fill of the edges covers, summed over rows a
// unit apart (in square units): 0 unless some place lies inside two contours winding the same
// way, which the engine would leave empty.
double EvenOddShortfall(const std::vector<Edge>& edges)
{
    double top = 0, bottom = 0;
    for (const Edge& e : edges)
    {
        top = std::min({top, e.y0, e.y1});
        bottom = std::max({bottom, e.y0, e.y1});
    }
    double shortfall = 0;
    std::vector<std::pair<double, int>> crossings;
    // Half-way between whole units, so no row runs through a point of the program.
    for (double y = std::floor(top) + 0.5; y < bottom; y += 1.0)
    {
        crossings.clear();
        for (const Edge& e : edges)
            if ((e.y0 > y) != (e.y1 > y))
                crossings.emplace_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0),
                                       e.y1 > e.y0 ? 1 : -1);
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i)
        {
            winding += crossings[i].second;
            if (winding != 0 && winding % 2 == 0)
                shortfall += crossings[i + 1].first - crossings[i].first;
        }
    }
    return shortfall;
}

double DistanceToEdges(const std::vector<Edge>& edges, double x, double y)
{
    double best = 1e30;
    for (const Edge& e : edges)
    {
        const double dx = e.x1 - e.x0, dy = e.y1 - e.y0;
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? ((x - e.x0) * dx + (y - e.y0) * dy) / length : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (e.x0 + t * dx), y - (e.y0 + t * dy)));
    }
    return best;
}

bool HasCommand(const std::string& program, uint8_t wanted)
{
    for (size_t at = 0; at < program.size();)
    {
        const uint8_t command = uint8_t(program[at]);
        if (command == wanted)
            return true;
        at += command == kMvecMove || command == kMvecLine        ? 5
              : command == kMvecQuad                              ? 9
              : command == kMvecFill || command == kMvecAltColour ? 2
                                                                  : program.size();
    }
    return false;
}

// ---- the font's side: FreeType --------------------------------------------------------------

class Font
{
public:
    explicit Font(std::string bytes) : mBytes(std::move(bytes))
    {
        mOpen = FT_Init_FreeType(&mLibrary) == 0 &&
                FT_New_Memory_Face(mLibrary, reinterpret_cast<const FT_Byte*>(mBytes.data()),
                                   FT_Long(mBytes.size()), 0, &mFace) == 0;
    }
    explicit Font(const char* path)
    {
        mOpen = FT_Init_FreeType(&mLibrary) == 0 && FT_New_Face(mLibrary, path, 0, &mFace) == 0;
    }
    ~Font()
    {
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }
    bool IsOpen() const { return mOpen; }
    FT_Face Face() const { return mFace; }

private:
    std::string mBytes;
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
    bool mOpen = false;
};

struct FillCheck
{
    int compared = 0;
    int differing = 0;
    std::string firstDifference;
};

// Renders the glyph with FreeType (non-zero, anti-aliased, no hinting) at pixelsPerEm and
// compares each pixel whose centre lies clear of the outline with the even-odd fill of the
// converted program at that centre. Pixels the outline passes near are left out: there the
// rasterisers' edge rules and the engine's cut curves may differ by design.
FillCheck CompareFill(FT_Face face, uint32_t code, const std::string& program, int pixelsPerEm)
{
    FillCheck check;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelsPerEm)) != 0 ||
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
    {
        check.firstDifference = "FreeType cannot render it";
        ++check.differing;
        return check;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const double unitsPerPixel = 2048.0 / pixelsPerEm; // program units: 2048 per em, y down
    const std::vector<Edge> edges = ProgramEdges(program);
    // A margin of pixels around the bitmap, which must be empty in both.
    const int margin = 2;
    for (int row = -margin; row < int(bitmap.rows) + margin; ++row)
        for (int col = -margin; col < int(bitmap.width) + margin; ++col)
        {
            const double x = (face->glyph->bitmap_left + col + 0.5) * unitsPerPixel;
            const double y = -(face->glyph->bitmap_top - row - 0.5) * unitsPerPixel;
            if (DistanceToEdges(edges, x, y) < 1.5 * unitsPerPixel)
                continue;
            const bool inBitmap =
                row >= 0 && col >= 0 && row < int(bitmap.rows) && col < int(bitmap.width);
            const bool font =
                inBitmap && bitmap.buffer[size_t(row) * size_t(bitmap.pitch) + size_t(col)] >= 128;
            const bool engine = EvenOddInside(edges, x, y);
            ++check.compared;
            if (font != engine && check.differing++ == 0)
                check.firstDifference =
                    "pixel " + std::to_string(col) + "," + std::to_string(row) +
                    (font ? " filled by the font only" : " filled by the engine only");
        }
    return check;
}

// ---- tests ----------------------------------------------------------------------------------

TEST(FontConverterTest, OverlappingContoursAreMergedSoEveryGlyphFillsAsTheFontMeansIt)
{
    struct Case
    {
        const char* what;
        TtGlyph glyph;
        GlyphForm form;
        bool curvesKept;
    };
    const Case cases[] = {
        // Winding 2 where they overlap: even-odd alone would leave a square hole.
        {"two overlapping squares",
         {'A', {Square(200, 0, 1200, 1000), Square(700, 500, 1700, 1500)}},
         GlyphForm::Merged,
         false},
        {"a round contour over a square",
         {'B', {Square(200, 0, 1200, 1000), Round(600, 300, 1800, 1500)}},
         GlyphForm::Merged,
         false},
        {"three squares, one inside the overlap of the others",
         {'C',
          {Square(0, 0, 1200, 1200), Square(600, 600, 1800, 1800), Square(800, 800, 1000, 1000)}},
         GlyphForm::Merged,
         false},
        // The second square winds the other way: the font itself leaves the overlap empty.
        {"squares overlapping against each other's winding",
         {'D', {Square(200, 0, 1200, 1000), Square(700, 500, 1700, 1500, false)}},
         GlyphForm::AsDrawn,
         false},
        {"a ring with its hole",
         {'O', {Square(0, 0, 1600, 1600), Square(400, 400, 1200, 1200, false)}},
         GlyphForm::AsDrawn,
         false},
        {"a round glyph",
         {'o', {Round(100, 0, 1500, 1400), Round(500, 400, 1100, 1000, false)}},
         GlyphForm::AsDrawn,
         true},
    };
    std::vector<TtGlyph> glyphs;
    for (const Case& c : cases)
        glyphs.push_back(c.glyph);
    Font font(TrueTypeBuilder::Build(glyphs));
    ASSERT_TRUE(font.IsOpen());

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MvecGlyph glyph;
        GlyphForm form = GlyphForm::AsDrawn;
        ASSERT_TRUE(ConvertGlyph(font.Face(), c.glyph.code, glyph, &form));
        EXPECT_EQ(form, c.form);
        EXPECT_EQ(HasCommand(glyph.program, kMvecQuad), c.curvesKept);
        EXPECT_EQ(uint8_t(glyph.program.back()), kMvecEnd);
        EXPECT_EQ(EvenOddShortfall(ProgramEdges(glyph.program)), 0.0);
        for (int pixelsPerEm : {24, 64})
        {
            const FillCheck check =
                CompareFill(font.Face(), c.glyph.code, glyph.program, pixelsPerEm);
            EXPECT_GT(check.compared, 100);
            EXPECT_EQ(check.differing, 0) << pixelsPerEm << " px: " << check.firstDifference;
        }
    }

    // The middle of the squares' overlap, in program units (y down).
    MvecGlyph squares;
    ASSERT_TRUE(ConvertGlyph(font.Face(), 'A', squares));
    EXPECT_TRUE(EvenOddInside(ProgramEdges(squares.program), 950, -750));
    // The ink box and advance come from the font as they are.
    EXPECT_EQ(squares.xMin, 200);
    EXPECT_EQ(squares.xMax, 1700);
    EXPECT_EQ(squares.yMin, -1500);
    EXPECT_EQ(squares.yMax, 0);
    EXPECT_EQ(squares.advance, 2048);
}

// The demo's text font: every glyph the converter writes fills alike under both rules and as
// FreeType fills it. (Its cedilla overlaps the bottom of the C by 29 units: a sliver of hole
// across the letter that no pixel centre clear of the outline shows, but the rows do.)
TEST(FontConverterTest, EveryGlyphOfTheDemoFontFillsAsTheFontMeansIt)
{
    Font font(CV_DEMO_FONT_DIR "/DejaVuSans.ttf");
    ASSERT_TRUE(font.IsOpen());
    int converted = 0, merged = 0;
    for (uint32_t code = 0x20; code <= 0x17F; ++code)
    {
        MvecGlyph glyph;
        GlyphForm form = GlyphForm::AsDrawn;
        if (!ConvertGlyph(font.Face(), code, glyph, &form))
            continue;
        ++converted;
        merged += form == GlyphForm::Merged ? 1 : 0;
        EXPECT_EQ(EvenOddShortfall(ProgramEdges(glyph.program)), 0.0) << "U+" << std::hex << code;
        const FillCheck check = CompareFill(font.Face(), code, glyph.program, 32);
        EXPECT_EQ(check.differing, 0) << "U+" << std::hex << code << ": " << check.firstDifference;
    }
    EXPECT_GT(converted, 300);
    EXPECT_GE(merged, 2) << "the two cedillas at least";
}

} // namespace
