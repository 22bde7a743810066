// Vector fonts (".mvec"): loading any bytes either refuses the font or gives one whose every
// query and outline program stays inside the image; the rasteriser interprets every outline
// (with strokes) without reading past it.
// Seeds: the render fixtures written at build time (tools/render_fixtures, folder fonts/).

#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TVecFont.h"
#include "core/render/text/VecOutline.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TVecFont font(std::vector<uint8_t>(data, data + size));
    TCvMiniVecDraw draw;
    draw.SetColour(1, TColor(1, 1, 1, 1), 1.0f);
    draw.SetScale(6, 6);
    draw.SetStrokeWidths(size % 3 ? 1.5f : 0.0f, 3.0f);
    draw.SetItalic(size % 2 != 0);
    draw.Begin(0.25f, 0.5f);
    float sum = font.GetAscent() + font.GetDescent() + font.GetMargin(true) + font.GetMargin(false);
    for (int i = -1; i <= font.GetGlyphCount(); ++i)
    {
        sum += font.GetAdvance(i) + font.GetLeft(i) + font.GetRight(i) + font.GetGlyphScale(i);
        const uint8_t* outline = font.GetOutline(i);
        const size_t space = font.GetOutlineSpace(i);
        draw.DrawPath(outline, space, 0, 0);
        // Walk the program as the rasteriser does: it must stop inside its space.
        for (size_t at = 0; outline && at < space;)
        {
            const int operands = VecOperandBytes(outline[at]);
            if (operands < 0 || outline[at] == kVecEnd)
                break;
            at += 1 + size_t(operands);
            if (at > space)
                __builtin_trap();
        }
    }
    sum += float(draw.TakeSpans().size());
    for (uint32_t code : {0u, 32u, 87u, 0xFFFFFFFFu})
        sum += float(font.FindGlyph(code));
    return sum == 12345.678f ? 1 : 0;
}
