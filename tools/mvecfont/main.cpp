// Converts a TrueType font into the engine's vector-font format (".mvec") and optionally into
// a C++ source that holds the file image as an array (the engine's compiled-in default font).
//
// Usage: mvecfont <font.ttf> [--mvec <out.mvec>] [--cpp <out.cpp> <symbol>]
//
// Text fonts use only the commands fill (colour 1, right after the first move), move, line,
// quadratic curve and end. One em is 16 font units, so a 2048-unit TrueType font keeps its
// coordinates exactly (1/128 font unit = one TrueType unit).

#include "tools/mvecfont/MvecWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using cvtools::MvecGlyph;
using cvtools::MvecProgram;

namespace
{

// The character ranges of the default font: ASCII, Latin-1, the spacing accents and the
// general punctuation, currency and letter-like blocks (codes the font lacks are skipped).
const uint32_t kRanges[][2] = {
    {0x20, 0x7E},     {0xA1, 0xFF},     {0x2C6, 0x2C6},   {0x2DC, 0x2DC},
    {0x200E, 0x2027}, {0x202A, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x2183},
};

constexpr double kUnitsPerEm = 2048.0; // 16 font units of 128 steps

struct Builder
{
    MvecProgram program;
    double scale = 1.0; // TrueType units to 1/128 font units
    bool first = true;
    bool open = false;
    long startX = 0, startY = 0, lastX = 0, lastY = 0;

    long X(const FT_Vector* v) const { return std::lround(v->x * scale); }
    long Y(const FT_Vector* v) const { return -std::lround(v->y * scale); }

    // The data closes each contour itself: back to its first point when it ends elsewhere.
    void CloseContour()
    {
        if (open && (lastX != startX || lastY != startY))
            program.Line(int(startX), int(startY));
        open = false;
    }
    void LineTo(long x, long y)
    {
        program.Line(int(x), int(y));
        lastX = x;
        lastY = y;
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->CloseContour();
    b->startX = b->lastX = b->X(to);
    b->startY = b->lastY = b->Y(to);
    b->program.Move(int(b->startX), int(b->startY));
    if (b->first)
        b->program.Fill(1);
    b->first = false;
    b->open = true;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->LineTo(b->X(to), b->Y(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->program.Quad(int(b->X(control)), int(b->Y(control)), int(b->X(to)), int(b->Y(to)));
    b->lastX = b->X(to);
    b->lastY = b->Y(to);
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
    const P p0{double(b->lastX), double(b->lastY)}, p1{double(b->X(c1)), double(b->Y(c1))},
        p2{double(b->X(c2)), double(b->Y(c2))}, p3{double(b->X(to)), double(b->Y(to))};
    const P a = mid(p0, p1), bc = mid(p1, p2), c = mid(p2, p3);
    const P ab = mid(a, bc), cd = mid(bc, c), m = mid(ab, cd);
    auto quad = [b](P s, P k1, P k2, P e)
    {
        const double cx = (3 * (k1.x + k2.x) - s.x - e.x) / 4;
        const double cy = (3 * (k1.y + k2.y) - s.y - e.y) / 4;
        b->program.Quad(int(std::lround(cx)), int(std::lround(cy)), int(std::lround(e.x)),
                        int(std::lround(e.y)));
    };
    quad(p0, a, ab, m);
    quad(m, cd, c, p3);
    b->lastX = long(p3.x);
    b->lastY = long(p3.y);
    return 0;
}

bool ConvertGlyph(FT_Face face, uint32_t code, MvecGlyph& glyph)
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
    b.CloseContour();
    b.program.End();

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
    glyph.program = b.program.bytes;
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

std::string CppArray(const std::string& bytes, const std::string& symbol)
{
    std::string text = "// Generated by tools/mvecfont at build time. Do not edit.\n"
                       "#include <cstddef>\n#include <cstdint>\n\nnamespace TS50\n{\n\n"
                       "extern const uint8_t " +
                       symbol + "[];\nextern const size_t " + symbol + "Size;\nconst uint8_t " +
                       symbol + "[] = {";
    char cell[16];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf(cell, sizeof cell, "%s%u,", i % 24 == 0 ? "\n    " : "",
                      unsigned(static_cast<uint8_t>(bytes[i])));
        text += cell;
    }
    text += "\n};\nconst size_t " + symbol + "Size = " + std::to_string(bytes.size()) +
            ";\n\n} // namespace TS50\n";
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::string input, mvecPath, cppPath, symbol;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--mvec" && i + 1 < argc)
            mvecPath = argv[++i];
        else if (arg == "--cpp" && i + 2 < argc)
        {
            cppPath = argv[++i];
            symbol = argv[++i];
        }
        else if (input.empty())
            input = arg;
        else
        {
            std::fprintf(stderr, "mvecfont: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (input.empty() || (mvecPath.empty() && cppPath.empty()))
    {
        std::fprintf(stderr,
                     "usage: mvecfont <font.ttf> [--mvec <out.mvec>] [--cpp <out.cpp> <symbol>]\n");
        return 2;
    }

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, input.c_str(), 0, &face) != 0)
    {
        std::fprintf(stderr, "mvecfont: cannot open %s\n", input.c_str());
        return 1;
    }
    std::vector<MvecGlyph> glyphs;
    for (const auto& range : kRanges)
        for (uint32_t code = range[0]; code <= range[1]; ++code)
        {
            MvecGlyph glyph;
            if (ConvertGlyph(face, code, glyph))
                glyphs.push_back(glyph);
        }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    bool hasW = false;
    for (const MvecGlyph& glyph : glyphs)
        hasW = hasW || glyph.code == 'W';
    if (!hasW)
    {
        std::fprintf(stderr, "mvecfont: %s has no glyph for W\n", input.c_str());
        return 1;
    }
    const std::string bytes = cvtools::BuildMvec(glyphs);
    if ((!mvecPath.empty() && !WriteFile(mvecPath, bytes)) ||
        (!cppPath.empty() && !WriteFile(cppPath, CppArray(bytes, symbol))))
    {
        std::fprintf(stderr, "mvecfont: cannot write the output\n");
        return 1;
    }
    std::printf("mvecfont: %zu glyphs, %zu bytes\n", glyphs.size(), bytes.size());
    return 0;
}
