/*
 * Loads a vector font from a whole file image kept in mData. The constructor checks the header and
 * the glyph record table, copies each record's code into mCodes for binary search, and then
 * derives the line ascent, the descent and a vertical squeeze factor for each glyph. Record fields
 * are decoded from the image on demand by RecordValue and OutlineOffset, so every read depends on
 * Validate having bounded the table first. A failed check leaves mGlyphCount at 0, so FindGlyph
 * returns -1 and each index-taking getter returns its fallback.
 */
#include "core/render/text/TVecFont.h"

#include "core/platform/Log.h"
#include "core/render/text/VecOutline.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

namespace
{

// Field offsets inside a glyph record.
constexpr int kCodeField = 0;
constexpr int kXMinField = 4;
constexpr int kXMaxField = 6;
constexpr int kYMinField = 8;
constexpr int kYMaxField = 10;
constexpr int kAdvanceField = 12;
// A record holds a 4-byte code, five 2-byte values and a 4-byte outline offset at 14, which fills
// the 18 bytes of kRecordSize exactly.
constexpr int kOffsetField = 14;

constexpr uint32_t kAscentCode = 'W';
constexpr uint32_t kUnderscoreCode = '_';

// Both bounds are inclusive, so -8192 and 8192 both pass.
bool WithinMetricRange(int value)
{
    return value >= -TVecFont::kMetricLimit && value <= TVecFont::kMetricLimit;
}

// The caller must make sure four bytes are readable at `at`.
uint32_t ReadLittle32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

// When validation fails, mCodes stays empty and ComputeMetrics is skipped, so the ascent, descent
// and glyph scales keep their defaults.
TVecFont::TVecFont(std::vector<uint8_t> data, const TString& name) : mData(std::move(data))
{
    if (!Validate(name))
        return;
    mCodes.resize(size_t(mGlyphCount));
    for (int i = 0; i < mGlyphCount; ++i)
        mCodes[size_t(i)] =
            ReadLittle32(&mData[kHeaderSize + kRecordSize * size_t(i) + kCodeField]);
    // This must come after mCodes and mGlyphCount are filled, because FindGlyph and the loops
    // below read them.
    ComputeMetrics();
}

// A foreign or damaged image leaves the font without glyphs. Only a damaged "MVC4" image is
// worth a log line: a wrong magic is a plain "not a font".
bool TVecFont::Validate(const TString& name)
{
    if (mData.size() < 4 || std::memcmp(mData.data(), "MVC4", 4) != 0)
        return false;
    // The glyph count is the little-endian 16-bit value in bytes 4 and 5, so it lies between 0 and
    // 65535.
    const int count = mData.size() < kHeaderSize ? 0 : mData[4] | mData[5] << 8;
    const TString why = mData.size() < kHeaderSize ? TString("it is shorter than its header")
                                                   : CheckGlyphTable(count);
    if (!why.IsEmpty())
    {
        DebugLog(TString::Format("Font %s is damaged: %s", name.CStr(), why.CStr()));
        return false;
    }
    // mGlyphCount is set only after every record has passed, so no accessor can reach an unchecked
    // record.
    mGlyphCount = count;
    return true;
}

// Why the record table of `count` glyphs cannot be read; empty when it can.
TString TVecFont::CheckGlyphTable(int count) const
{
    // For example, 3 glyphs give 12 + 3 * 18 = 66 bytes, and the largest count of 65535 cannot
    // overflow size_t.
    const size_t tableEnd = kHeaderSize + kRecordSize * size_t(count);
    if (tableEnd > mData.size())
        return "its glyph table is longer than the file";
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* record = &mData[kHeaderSize + kRecordSize * size_t(i)];
        const uint32_t code = ReadLittle32(record + kCodeField);
        // Lookups search the codes by halves: one out of order hides others.
        if (i > 0 && code <= previous)
            return TString::Format("its glyph table is not sorted by code (U+%04X follows U+%04X)",
                                   unsigned(code), unsigned(previous));
        previous = code;
        // These reads are in bounds because tableEnd was checked before the loop.
        const int16_t xMin = RecordValue(i, kXMinField), xMax = RecordValue(i, kXMaxField);
        const int16_t yMin = RecordValue(i, kYMinField), yMax = RecordValue(i, kYMaxField);
        if (xMin > xMax || yMin > yMax || !WithinMetricRange(xMin) || !WithinMetricRange(xMax) ||
            !WithinMetricRange(yMin) || !WithinMetricRange(yMax))
            return TString::Format("glyph U+%04X has an ink box out of range (%d, %d to %d, %d)",
                                   unsigned(code), xMin, yMin, xMax, yMax);
        const int16_t advance = RecordValue(i, kAdvanceField);
        if (advance < 0 || !WithinMetricRange(advance))
            return TString::Format("glyph U+%04X has an advance out of range (%d)", unsigned(code),
                                   advance);
        const size_t offset = ReadLittle32(record + kOffsetField);
        // The outline must start after the record table and must stop inside the image.
        if (offset < tableEnd || !VecOutlineFits(mData.data(), mData.size(), offset))
            return TString::Format("the outline of glyph U+%04X lies outside the file",
                                   unsigned(code));
    }
    return TString();
}

int16_t TVecFont::RecordValue(int index, int fieldOffset) const
{
    const uint8_t* at = &mData[kHeaderSize + kRecordSize * size_t(index) + size_t(fieldOffset)];
    // The two bytes form a signed value: bytes 0x00 and 0xFF read as 0xFF00, which is -256.
    return int16_t(uint16_t(at[0] | at[1] << 8));
}

uint32_t TVecFont::OutlineOffset(int index) const
{
    return ReadLittle32(&mData[kHeaderSize + kRecordSize * size_t(index) + kOffsetField]);
}

void TVecFont::ComputeMetrics()
{
    // The format requires "W"; a font without it gets ascent 0 rather than a read outside
    // the table.
    const int w = FindGlyph(kAscentCode);
    // Y grows downward, so W's yMin is negative above the baseline; a yMin of -1536 gives an
    // ascent of 12 font units.
    mAscent = w >= 0 ? -RecordValue(w, kYMinField) / 128.0f : 0.0f;
    mDescent = 0.0f;
    // The descent is the largest yMax among codes below 128 other than '_'; a yMax of 384 gives 3
    // font units.
    for (int i = 0; i < mGlyphCount; ++i)
        if (mCodes[size_t(i)] < 128 && mCodes[size_t(i)] != kUnderscoreCode)
            mDescent = std::max(mDescent, RecordValue(i, kYMaxField) / 128.0f);

    // A line box of height 0 (a font without "W" and without descenders) squeezes nothing:
    // the ratio against it is left out instead of dividing by zero.
    const float topBox = GetMargin(true) + mAscent;
    const float bottomBox = GetMargin(false) + mDescent;
    mGlyphScale.assign(size_t(mGlyphCount), 1.0f);
    for (int i = 0; i < mGlyphCount; ++i)
    {
        // A glyph with a yMin of -2048 reaches 16 units above the baseline: 16 / 14.8125 is about
        // 1.08.
        const float top = topBox > 0 ? (-RecordValue(i, kYMinField) / 128.0f) / topBox : 0.0f;
        const float bottom =
            bottomBox > 0 ? (RecordValue(i, kYMaxField) / 128.0f) / bottomBox : 0.0f;
        // Only a glyph that overflows either box gets a scale below 1. In the example above the
        // scale becomes about 0.926, and every other glyph keeps 1.
        if (top > 1.0f || bottom > 1.0f)
            mGlyphScale[size_t(i)] = 1.0f / std::max(top, bottom);
    }
}

int TVecFont::FindGlyph(uint32_t code) const
{
    int low = 0, high = mGlyphCount - 1;
    while (low <= high)
    {
        // The sum cannot overflow, since the index is at most 65534.
        const int middle = (low + high) / 2;
        const uint32_t found = mCodes[size_t(middle)];
        if (found == code)
            return middle;
        if (found < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

float TVecFont::GetMargin(bool top) const
{
    const float fraction = top ? kTopMarginFraction : kBottomMarginFraction;
    // The ink box fills kInkFraction of the line, so the line height is (ascent + descent) / 0.8
    // and the margin is that fraction of it.
    return fraction * (mAscent + mDescent) / kInkFraction;
}

float TVecFont::GetAdvance(int index) const
{
    return index >= 0 && index < mGlyphCount ? RecordValue(index, kAdvanceField) / 128.0f : 0.0f;
}

float TVecFont::GetLeft(int index) const
{
    return index >= 0 && index < mGlyphCount ? RecordValue(index, kXMinField) / 128.0f : 0.0f;
}

float TVecFont::GetRight(int index) const
{
    return index >= 0 && index < mGlyphCount ? RecordValue(index, kXMaxField) / 128.0f : 0.0f;
}

float TVecFont::GetGlyphScale(int index) const
{
    return index >= 0 && index < mGlyphCount ? mGlyphScale[size_t(index)] : 1.0f;
}

const uint8_t* TVecFont::GetOutline(int index) const
{
    // The pointer points into mData and stays valid as long as the font exists.
    return index >= 0 && index < mGlyphCount ? &mData[OutlineOffset(index)] : nullptr;
}

size_t TVecFont::GetOutlineSpace(int index) const
{
    // This is never negative: VecOutlineFits accepted the offset only while it was below the image
    // size, so the result is at least 1.
    return index >= 0 && index < mGlyphCount ? mData.size() - OutlineOffset(index) : 0;
}

} // namespace TS50
