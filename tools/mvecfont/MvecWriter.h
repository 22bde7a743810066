#pragma once

// Builds vector-font files (".mvec") for the converter and for the synthetic fixture fonts.
// The engine only reads these files; the writer lives with the tools.
//
// Layout: "MVC4", a 16-bit glyph count, 6 reserved bytes, then 18-byte glyph records (code,
// ink box, advance, offset of the outline program) and the outline programs. Coordinates are
// signed 16-bit values in 1/128 font units with y growing downward; the baseline is y = 0.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace cvtools
{

// The range of the file's values: signed 16-bit, in 1/128 font unit (an em is 16 font units,
// 2048 in the file, so 16 em each way).
constexpr int kMvecValueMin = -32768;
constexpr int kMvecValueMax = 32767;
// The engine reads a font only when every ink-box value and advance lies within 4 em of the
// origin: a box far beyond would take the line's ascent or descent and shrink every line.
constexpr int kMvecMetricLimit = 4 * 2048;

// The outline commands.
enum MvecCommand : uint8_t
{
    kMvecLayer = 1,
    kMvecFill = 2,
    kMvecAltColour = 3,
    kMvecMove = 4,
    kMvecLine = 5,
    kMvecQuad = 6,
    kMvecColour = 7,
    kMvecEnd = 8,
};

inline void PutLittle16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

inline void PutLittle32Le(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// An outline program under construction.
class MvecProgram
{
public:
    MvecProgram& Layer() { return Byte(kMvecLayer); }
    MvecProgram& Fill(uint8_t colour) { return Byte(kMvecFill).Byte(colour); }
    MvecProgram& AltColour(uint8_t colour) { return Byte(kMvecAltColour).Byte(colour); }
    MvecProgram& Move(int x, int y) { return Byte(kMvecMove).Point(x, y); }
    MvecProgram& Line(int x, int y) { return Byte(kMvecLine).Point(x, y); }
    MvecProgram& Quad(int cx, int cy, int x, int y)
    {
        return Byte(kMvecQuad).Point(cx, cy).Point(x, y);
    }
    MvecProgram& Colour(uint8_t r, uint8_t g, uint8_t b)
    {
        return Byte(kMvecColour).Byte(r).Byte(g).Byte(b);
    }
    MvecProgram& End() { return Byte(kMvecEnd); }
    MvecProgram& Byte(uint8_t value)
    {
        bytes.push_back(static_cast<char>(value));
        return *this;
    }
    // A closed rectangle contour filled with the text colour.
    MvecProgram& Box(int x0, int y0, int x1, int y1)
    {
        return Move(x0, y0).Fill(1).Line(x1, y0).Line(x1, y1).Line(x0, y1).Line(x0, y0);
    }

    std::string bytes;

private:
    MvecProgram& Point(int x, int y)
    {
        PutLittle16(bytes, static_cast<uint16_t>(static_cast<int16_t>(Clamp(x))));
        PutLittle16(bytes, static_cast<uint16_t>(static_cast<int16_t>(Clamp(y))));
        return *this;
    }
    static int Clamp(int v) { return std::clamp(v, kMvecValueMin, kMvecValueMax); }
};

// A two-layer colour glyph of 10 x 10 font units on the baseline: a red square (fill colour)
// with a blue square edged over it (alternate colour), each layer defining its own colour.
inline std::string LayeredSquaresProgram()
{
    return MvecProgram()
        .Layer()
        .Colour(255, 0, 0)
        .Move(0, -1280)
        .Fill(1)
        .Line(1280, -1280)
        .Line(1280, 0)
        .Line(0, 0)
        .Line(0, -1280)
        .Layer()
        .Colour(0, 0, 255)
        .AltColour(1)
        .Move(256, -1024)
        .Line(1024, -1024)
        .Line(1024, -256)
        .Line(256, -256)
        .Line(256, -1024)
        .End()
        .bytes;
}

struct MvecGlyph
{
    uint32_t code = 0;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0; // 1/128 font units, y down
    int advance = 0;
    std::string program; // the outline program, ending with the end command
    // When set, the record claims this offset instead of the program's real place.
    bool forceOffset = false;
    uint32_t offset = 0;
};

// The bytes of a font. Glyphs are written in the order given (the format wants ascending
// codes; fixtures may break that on purpose). `magic` replaces "MVC4"; `countOverride` >= 0
// replaces the glyph count in the header.
inline std::string BuildMvec(const std::vector<MvecGlyph>& glyphs,
                             const std::string& magic = "MVC4", int countOverride = -1)
{
    std::string out = magic;
    PutLittle16(out,
                static_cast<uint16_t>(countOverride >= 0 ? countOverride : int(glyphs.size())));
    out.append(6, '\0');
    uint32_t programOffset = uint32_t(12 + 18 * glyphs.size());
    std::string programs;
    for (const MvecGlyph& glyph : glyphs)
    {
        PutLittle32Le(out, glyph.code);
        for (int value : {glyph.xMin, glyph.xMax, glyph.yMin, glyph.yMax, glyph.advance})
            PutLittle16(out, static_cast<uint16_t>(static_cast<int16_t>(
                                 std::clamp(value, kMvecValueMin, kMvecValueMax))));
        PutLittle32Le(out,
                      glyph.forceOffset ? glyph.offset : programOffset + uint32_t(programs.size()));
        programs += glyph.program;
    }
    return out + programs;
}

} // namespace cvtools
