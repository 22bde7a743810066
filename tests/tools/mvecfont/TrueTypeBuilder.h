#pragma once

// Builds small TrueType fonts in memory for the converter's tests: 2048 units per em unless
// told otherwise, one glyph per character code, each glyph a list of contours of on-curve and
// off-curve points, y up as TrueType has it. Only the tables FreeType needs to load outlines are
// written (head, hhea, maxp, cmap, loca, glyf, hmtx).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fonttest
{

struct TtPoint
{
    int x = 0;
    int y = 0;
    bool onCurve = true;
};
using TtContour = std::vector<TtPoint>;

struct TtGlyph
{
    uint16_t code = 0;
    std::vector<TtContour> contours; // none: an empty glyph, as a blank has
    // Claims more instruction bytes than the glyph holds, so FreeType cannot load it.
    bool damaged = false;
};

// A square contour, clockwise (the way TrueType winds an outer contour) or anticlockwise.
inline TtContour Square(int x0, int y0, int x1, int y1, bool clockwise = true)
{
    if (clockwise)
        return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A round contour of four quadratic arcs through the square's edge midpoints.
inline TtContour Round(int x0, int y0, int x1, int y1, bool clockwise = true)
{
    const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    if (clockwise)
        return {{x0, my}, {x0, y1, false}, {mx, y1}, {x1, y1, false},
                {x1, my}, {x1, y0, false}, {mx, y0}, {x0, y0, false}};
    return {{x0, my}, {x0, y0, false}, {mx, y0}, {x1, y0, false},
            {x1, my}, {x1, y1, false}, {mx, y1}, {x0, y1, false}};
}

class TrueTypeBuilder
{
public:
    static std::string Build(std::vector<TtGlyph> glyphs, int unitsPerEm = 2048)
    {
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const TtGlyph& a, const TtGlyph& b) { return a.code < b.code; });
        const uint16_t count = uint16_t(glyphs.size() + 1); // glyph 0: the empty .notdef
        std::string glyf, loca, hmtx, head, hhea, maxp, cmap;
        Put32(loca, 0); // .notdef: no outline
        Put32(loca, 0);
        Put16(hmtx, 1024);
        Put16(hmtx, 0);
        for (const TtGlyph& glyph : glyphs)
        {
            int xMin = 0;
            glyf += Glyph(glyph, &xMin);
            while (glyf.size() % 4)
                glyf.push_back('\0');
            Put32(loca, uint32_t(glyf.size()));
            // A left side bearing equal to the ink's left edge keeps the points where they are.
            Put16(hmtx, uint16_t(unitsPerEm));
            Put16(hmtx, uint16_t(int16_t(xMin)));
        }

        Put32(head, 0x00010000);
        Put32(head, 0x00010000);
        Put32(head, 0);                    // checksum adjustment
        Put32(head, 0x5F0F3CF5);           // magic
        Put16(head, 0);                    // flags
        Put16(head, uint16_t(unitsPerEm)); // units per em
        head.append(16, '\0');             // created, modified
        for (int v : {0, -512, 2048, 2048})
            Put16(head, uint16_t(int16_t(v)));
        Put16(head, 0); // mac style
        Put16(head, 8); // lowest size
        Put16(head, 2); // direction hint
        Put16(head, 1); // long offsets in loca
        Put16(head, 0); // glyph data format

        Put32(hhea, 0x00010000);
        for (int v : {1900, -500, 0, 2048, 0, 0, 2048, 1, 0, 0, 0, 0, 0, 0, 0})
            Put16(hhea, uint16_t(int16_t(v)));
        Put16(hhea, count); // advances given for every glyph

        Put32(maxp, 0x00010000);
        Put16(maxp, count);
        for (int v : {256, 64, 0, 0, 2, 0, 0, 0, 0, 64, 0, 0, 0})
            Put16(maxp, uint16_t(v));

        cmap = Cmap(glyphs);

        const std::vector<std::pair<std::string, std::string>> tables = {
            {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
            {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
        std::string font;
        Put32(font, 0x00010000);
        Put16(font, uint16_t(tables.size()));
        Put16(font, 64); // search range: 16 x the largest power of two <= 7
        Put16(font, 2);
        Put16(font, uint16_t(tables.size() * 16 - 64));
        uint32_t offset = uint32_t(12 + 16 * tables.size());
        std::string data;
        for (const auto& [tag, bytes] : tables)
        {
            font += tag;
            Put32(font, 0); // checksum: FreeType does not check it
            Put32(font, offset + uint32_t(data.size()));
            Put32(font, uint32_t(bytes.size()));
            data += bytes;
            while (data.size() % 4)
                data.push_back('\0');
        }
        return font + data;
    }

private:
    static void Put16(std::string& out, uint16_t v)
    {
        out.push_back(char(v >> 8));
        out.push_back(char(v & 0xff));
    }
    static void Put32(std::string& out, uint32_t v)
    {
        Put16(out, uint16_t(v >> 16));
        Put16(out, uint16_t(v & 0xffff));
    }

    static std::string Glyph(const TtGlyph& glyph, int* left)
    {
        std::string out;
        *left = 0;
        if (glyph.contours.empty())
            return out;
        int xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
        for (const TtContour& contour : glyph.contours)
            for (const TtPoint& p : contour)
            {
                xMin = std::min(xMin, p.x);
                xMax = std::max(xMax, p.x);
                yMin = std::min(yMin, p.y);
                yMax = std::max(yMax, p.y);
            }
        *left = xMin;
        Put16(out, uint16_t(glyph.contours.size()));
        for (int v : {xMin, yMin, xMax, yMax})
            Put16(out, uint16_t(int16_t(v)));
        int end = -1;
        for (const TtContour& contour : glyph.contours)
        {
            end += int(contour.size());
            Put16(out, uint16_t(end));
        }
        Put16(out, glyph.damaged ? 0xffff : 0); // instruction bytes: none
        // Every point: its on-curve bit, and both coordinates as 16-bit deltas.
        for (const TtContour& contour : glyph.contours)
            for (const TtPoint& p : contour)
                out.push_back(char(p.onCurve ? 1 : 0));
        for (int axis = 0; axis < 2; ++axis)
        {
            int previous = 0;
            for (const TtContour& contour : glyph.contours)
                for (const TtPoint& p : contour)
                {
                    const int value = axis == 0 ? p.x : p.y;
                    Put16(out, uint16_t(int16_t(value - previous)));
                    previous = value;
                }
        }
        return out;
    }

    // Format 4, one segment per code and the closing one.
    static std::string Cmap(const std::vector<TtGlyph>& glyphs)
    {
        const uint16_t segments = uint16_t(glyphs.size() + 1);
        std::string sub;
        Put16(sub, 4);
        Put16(sub, uint16_t(16 + 8 * segments));
        Put16(sub, 0);
        Put16(sub, uint16_t(segments * 2));
        uint16_t power = 1, log = 0;
        while (power * 2 <= segments)
        {
            power = uint16_t(power * 2);
            ++log;
        }
        Put16(sub, uint16_t(power * 2));
        Put16(sub, log);
        Put16(sub, uint16_t(segments * 2 - power * 2));
        for (const TtGlyph& glyph : glyphs)
            Put16(sub, glyph.code);
        Put16(sub, 0xffff);
        Put16(sub, 0);
        for (const TtGlyph& glyph : glyphs)
            Put16(sub, glyph.code);
        Put16(sub, 0xffff);
        for (size_t i = 0; i < glyphs.size(); ++i)
            Put16(sub, uint16_t(i + 1 - glyphs[i].code));
        Put16(sub, 1);
        for (uint16_t i = 0; i < segments; ++i)
            Put16(sub, 0);

        std::string cmap;
        Put16(cmap, 0);
        Put16(cmap, 1);
        Put16(cmap, 3); // Windows
        Put16(cmap, 1); // Unicode BMP
        Put32(cmap, 12);
        return cmap + sub;
    }
};

} // namespace fonttest
