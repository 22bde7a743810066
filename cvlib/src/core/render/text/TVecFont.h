#pragma once

// A loaded vector font (".mvec", magic "MVC4"): glyph records sorted by code, each with its
// ink box, advance and outline program, plus the line metrics text layout uses.
//
// Metrics are in font units (the file stores 1/128 font unit, y growing downward, baseline at
// y = 0). The ink box ascent + descent fills 0.8 of the line height, with 0.15 of the line
// above and 0.05 below it; glyphs taller than that box are squeezed vertically to fit.
//
// The file image is checked at load: the record table and every outline program must lie
// inside it, the codes must ascend, and every ink box and advance must be one a converted font
// can hold (kMetricLimit). A damaged or foreign image gives a font without glyphs, whose every
// lookup fails, so text falls back to the default font character by character; a damaged
// "MVC4" image also gets a log line naming the font and what is wrong.

#include "core/platform/TString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TS50
{

class TVecFont
{
public:
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kRecordSize = 18;
    static constexpr float kInkFraction = 0.8f;
    static constexpr float kTopMarginFraction = 0.15f;
    static constexpr float kBottomMarginFraction = 0.05f;
    // The largest ink-box value or advance a font may hold, in the file's units: 4 em (an em is
    // 16 font units, 2048 in 1/128). Real glyphs stay within 2 em; one box far beyond would take
    // the line's ascent or descent and shrink every line of text to a sliver.
    static constexpr int kMetricLimit = 4 * 2048;

    // Takes the whole file image. `name` only names the font in log lines.
    explicit TVecFont(std::vector<uint8_t> data, const TString& name = TString());
    TVecFont(const TVecFont&) = delete;
    TVecFont& operator=(const TVecFont&) = delete;

    int GetGlyphCount() const { return mGlyphCount; }
    // The index of the glyph for a code, or -1 (binary search: the file lists codes ascending).
    int FindGlyph(uint32_t code) const;

    float GetAscent() const { return mAscent; }
    float GetDescent() const { return mDescent; }
    float GetInkFraction() const { return kInkFraction; }
    float GetMargin(bool top) const;

    // Per glyph, in font units; 0 (scale 1, outline null) for an index outside the font.
    float GetAdvance(int index) const;
    float GetLeft(int index) const;
    float GetRight(int index) const;
    float GetGlyphScale(int index) const;
    const uint8_t* GetOutline(int index) const;
    // The bytes from the glyph's outline to the end of the image (0 outside the font); the
    // outline interpreter never reads past them.
    size_t GetOutlineSpace(int index) const;

private:
    bool Validate(const TString& name);
    TString CheckGlyphTable(int count) const;
    int16_t RecordValue(int index, int fieldOffset) const;
    uint32_t OutlineOffset(int index) const;
    void ComputeMetrics();

    std::vector<uint8_t> mData;
    int32_t mGlyphCount = 0;
    std::vector<uint32_t> mCodes;
    std::vector<float> mGlyphScale;
    float mAscent = 0.0f;
    float mDescent = 0.0f;
};

} // namespace TS50
