// The font converter's glyphs against the font's own rasteriser: the engine fills an outline
// program even-odd, the font means non-zero winding, and wherever a glyph's contours overlap the
// converter writes their union so both fill the same pixels. Fixture fonts are built in memory;
// the demo's font comes from the system's fonts.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/mvecfont/TrueTypeBuilder.h"

#include "tools/mvecfont/FontConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
        GlyphReport report;
        ASSERT_TRUE(ConvertGlyph(font.Face(), c.glyph.code, glyph, &report));
        EXPECT_EQ(report.form, c.form);
        EXPECT_EQ(report.clamped, 0);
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
        GlyphReport report;
        if (!ConvertGlyph(font.Face(), code, glyph, &report))
            continue;
        ++converted;
        merged += report.form == GlyphForm::Merged ? 1 : 0;
        EXPECT_EQ(report.clamped, 0) << "U+" << std::hex << code;
        EXPECT_EQ(EvenOddShortfall(ProgramEdges(glyph.program)), 0.0) << "U+" << std::hex << code;
        const FillCheck check = CompareFill(font.Face(), code, glyph.program, 32);
        EXPECT_EQ(check.differing, 0) << "U+" << std::hex << code << ": " << check.firstDifference;
    }
    EXPECT_GT(converted, 300);
    EXPECT_GE(merged, 2) << "the two cedillas at least";
}

} // namespace

namespace
{

// The largest value of each kind in a program: x and y of its points (controls included).
struct ProgramExtent
{
    int maxX = -100000, maxY = -100000;
};

ProgramExtent Extent(const std::string& program)
{
    ProgramExtent extent;
    for (const Edge& e : ProgramEdges(program))
    {
        extent.maxX = std::max({extent.maxX, int(e.x0), int(e.x1)});
        extent.maxY = std::max({extent.maxY, int(e.y0), int(e.y1)});
    }
    return extent;
}

// A font of 256 units per em: each unit is 8 of the file's, so a glyph reaching 5000 units
// right (156 em) leaves the format's 16-bit range, and one 2000 units below the baseline
// (7.8 em) stays inside it but beyond the ink boxes the engine reads.
TEST(FontConverterTest, ValuesBeyondTheFormatAreClampedAndCounted)
{
    struct Case
    {
        const char* what;
        TtGlyph glyph;
        int clamped;
        int xMax, yMax;  // the ink box's far edges as written
        int programMaxX; // the program's rightmost point
        int programMaxY; // and lowest
    };
    const Case cases[] = {
        {"a glyph inside the em", {'W', {Square(0, 0, 200, 200)}}, 0, 1600, 0, 1600, 0},
        // Two points beyond 32767 in x, and the box's right edge beyond 4 em.
        {"a glyph far to the right",
         {'A', {Square(0, 0, 5000, 100)}},
         3,
         kMvecMetricLimit,
         0,
         kMvecValueMax,
         0},
        // Inside the format's range, so the outline stays; the box's bottom is clamped.
        {"a glyph far below the baseline",
         {'B', {Square(0, -2000, 100, 0)}},
         1,
         800,
         kMvecMetricLimit,
         800,
         16000},
    };
    Font font(TrueTypeBuilder::Build({cases[0].glyph, cases[1].glyph, cases[2].glyph}, 256));
    ASSERT_TRUE(font.IsOpen());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MvecGlyph glyph;
        GlyphReport report;
        ASSERT_TRUE(ConvertGlyph(font.Face(), c.glyph.code, glyph, &report));
        EXPECT_EQ(report.clamped, c.clamped);
        EXPECT_EQ(glyph.xMax, c.xMax);
        EXPECT_EQ(glyph.yMax, c.yMax);
        EXPECT_EQ(glyph.advance, 2048) << "one em";
        const ProgramExtent extent = Extent(glyph.program);
        EXPECT_EQ(extent.maxX, c.programMaxX);
        EXPECT_EQ(extent.maxY, c.programMaxY);
    }
}

// A glyph the font maps but FreeType cannot load is told apart from a code the font lacks.
TEST(FontConverterTest, AGlyphFreeTypeCannotLoadIsToldApart)
{
    TtGlyph broken{'A', {Square(0, 0, 1000, 1000)}};
    broken.damaged = true;
    Font font(TrueTypeBuilder::Build({broken, {'W', {Square(0, 0, 1000, 1000)}}}));
    ASSERT_TRUE(font.IsOpen());
    MvecGlyph glyph;
    GlyphReport report;
    EXPECT_FALSE(ConvertGlyph(font.Face(), 'A', glyph, &report));
    EXPECT_NE(report.loadError, "");
    EXPECT_FALSE(ConvertGlyph(font.Face(), 'B', glyph, &report));
    EXPECT_EQ(report.loadError, "") << "the font has no B: nothing to report";
    EXPECT_TRUE(ConvertGlyph(font.Face(), 'W', glyph, &report));
    EXPECT_EQ(report.loadError, "");
}

// ---- the converter program --------------------------------------------------------------

struct RunResult
{
    int status = -1; // the exit status; -1 when it did not exit
    std::string errors;
    bool wroteFont = false;
};

// Runs the converter on a font file holding `bytes` (in a folder of the test's own).
RunResult RunConverter(const std::string& bytes)
{
    TTempFolder folder;
    const std::string input = folder.Path() + "/font.ttf";
    const std::string output = folder.Path() + "/font.mvec";
    const std::string errors = folder.Path() + "/errors.txt";
    std::ofstream(input, std::ios::binary) << bytes;
    RunResult result;
    const pid_t pid = StartChild({CV_MVECFONT, input, "--mvec", output}, {}, errors);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    std::ifstream in(errors);
    result.errors.assign(std::istreambuf_iterator<char>(in), {});
    result.wroteFont = std::filesystem::exists(output);
    return result;
}

// What the converter refuses (with a non-zero status) and what it only reports; each message
// names the font. Run under the sanitizers, nothing leaks on the way out.
TEST(FontConverterTest, TheProgramReportsWhatItCannotConvert)
{
    TtGlyph broken{'A', {Square(0, 0, 1000, 1000)}};
    broken.damaged = true;
    struct Case
    {
        const char* what;
        std::string font;
        int status;
        const char* said; // nullptr: nothing on stderr
    };
    const Case cases[] = {
        {"a file that is no font", "not a font at all", 1, "mvecfont: cannot open "},
        {"a font whose glyphs are all empty",
         TrueTypeBuilder::Build({{' ', {}}, {'A', {}}, {'W', {}}}), 1,
         "font.ttf has no glyph outlines (3 glyphs, all empty)"},
        {"a font with a glyph FreeType cannot load",
         TrueTypeBuilder::Build({broken, {'W', {Square(0, 0, 1000, 1000)}}}), 0,
         "font.ttf: U+0041 left out: "},
        {"a font with values beyond the format",
         TrueTypeBuilder::Build({{'A', {Square(0, 0, 5000, 100)}}, {'W', {Square(0, 0, 200, 200)}}},
                                256),
         0, "font.ttf: U+0041: 3 values lie outside the format's range and are clamped to it"},
        {"a sound font", TrueTypeBuilder::Build({{' ', {}}, {'W', {Square(0, 0, 1000, 1000)}}}), 0,
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const RunResult run = RunConverter(c.font);
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_EQ(run.wroteFont, c.status == 0);
        if (c.said)
            EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        else
            EXPECT_EQ(run.errors, "");
        // The sanitizers' reports (a leak on the way out among them) keep the status it had.
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
    }
}

} // namespace
