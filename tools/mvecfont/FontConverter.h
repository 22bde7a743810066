#pragma once

// Turns the glyphs of a font opened with FreeType into the engine's outline programs. One em
// is 16 font units, so a 2048-unit TrueType font keeps its coordinates exactly (1/128 font
// unit = one TrueType unit). Text glyphs use only the commands fill (colour 1, right after the
// first move), move, line, quadratic curve and end.

#include "tools/mvecfont/MvecWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

namespace cvtools
{

// How a glyph was written.
enum class GlyphForm
{
    AsDrawn, // the font's own contours, curves kept
    Merged,  // the union of contours that overlapped
};

// What the conversion of one glyph met on the way.
struct GlyphReport
{
    GlyphForm form = GlyphForm::AsDrawn;
    // Why FreeType could not give the outline of a glyph the font has; empty when it could, or
    // when the font has no glyph for the code at all.
    std::string loadError;
    // How many values lay outside what the format holds (outline coordinates beyond its 16-bit
    // range, ink-box values and advances beyond kMvecMetricLimit) and were written clamped.
    int clamped = 0;
};

// Converts the glyph of a character code; false when the font has no outline for it.
bool ConvertGlyph(FT_Face face, uint32_t code, MvecGlyph& glyph, GlyphReport* report = nullptr);

} // namespace cvtools
