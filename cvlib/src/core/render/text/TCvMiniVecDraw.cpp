/*
 * Rasterises small vector outlines such as glyphs into coloured horizontal spans, at quarter-pixel
 * resolution. Interpret turns an outline's byte program into edges, optionally wrapped in stroke
 * capsules, and AddEdge slants, scales and rotates them. ScanEdges crosses the edges at each
 * sub-row centre, resolving strokes by winding and fills by layer. AddStretch and EmitBands then
 * sum four sub-rows of coverage per pixel column into records that hold a level per ramp. DrawPath
 * caches those records and Replay places them at the pen, after which AddSpan sends them to a
 * capture list, the renderer or a locked pixel buffer.
 */
#include "core/render/text/TCvMiniVecDraw.h"

#include "core/render/text/VecOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TS50
{

namespace
{

// Column kHalfColumns is the path origin, so spans may reach as far left of it as right.
constexpr int kHalfColumns = TCvMiniVecDraw::kBandColumns / 2;
// Sub-rows rasterised around a path origin: as far as the columns reach, so a hostile scale
// cannot make a path walk millions of empty rows.
constexpr float kRowLimit = float(kHalfColumns * 4);
// Layers 0 and 1 hold the two strokes; fills start above them, so a fill wins over a stroke where
// both cover.
constexpr int kFirstFillLayer = 2;
constexpr uint8_t kStrokeColour[2] = {255, 254};
// Ramps of the colour slots: text colour 1 -> 3, stroke 0 (255) -> 0, stroke 1 (254) -> 1,
// every other slot (the colours of layered glyphs) -> 2.
constexpr int kTextRamp = 3, kStroke0Ramp = 0, kStroke1Ramp = 1, kOtherRamp = 2;
// Approximate bytes of a cache entry beyond its spans: key, node and vectors.
constexpr size_t kEntryOverhead = 128;
// The scan's work is the sum of the sub-rows each edge crosses. Real glyphs, even a screen
// tall and outlined, stay far below this; a hostile program reaches it and is cut short
// instead of stalling the frame.
constexpr int64_t kMaxEdgeRows = int64_t(1) << 21;

// Offsets of the cap points around a stroke end, as (along, across) pairs on the unit
// circle, half a turn each: 90, 45 or 30 degree steps.
struct TCapTable
{
    int count;
    float points[7][2];
};
const TCapTable kCaps[3] = {
    {3, {{0, -1}, {1, 0}, {0, 1}}},
    {5, {{0, -1}, {0.70710678f, -0.70710678f}, {1, 0}, {0.70710678f, 0.70710678f}, {0, 1}}},
    {7,
     {{0, -1},
      {0.5f, -0.8660254f},
      {0.8660254f, -0.5f},
      {1, 0},
      {0.8660254f, 0.5f},
      {0.5f, 0.8660254f},
      {0, 1}}},
};

} // namespace

// Floats are compared exactly and the outline by address, so the same bytes at another address
// rasterise again.
bool TCvMiniVecDraw::TKey::operator==(const TKey& o) const
{
    return outline == o.outline && phaseX == o.phaseX && phaseY == o.phaseY && scaleX == o.scaleX &&
           scaleY == o.scaleY && stroke0 == o.stroke0 && stroke1 == o.stroke1 && cos == o.cos &&
           sin == o.sin && italic == o.italic;
}

size_t TCvMiniVecDraw::TKeyHash::operator()(const TKey& key) const
{
    size_t hash = std::hash<const void*>()(key.outline);
    auto mix = [&hash](uint32_t value) { hash = hash * 1000003u ^ value; };
    auto bits = [](float value)
    {
        uint32_t out;
        std::memcpy(&out, &value, 4);
        return out;
    };
    // Both phases lie in 0..3, so x·4 + y gives each pair its own number from 0 to 15; the floats
    // are mixed by their bit patterns.
    mix(uint32_t(key.phaseX * 4 + key.phaseY));
    for (float value : {key.scaleX, key.scaleY, key.stroke0, key.stroke1, key.cos, key.sin})
        mix(bits(value));
    mix(key.italic);
    return hash;
}

TCvMiniVecDraw::TCvMiniVecDraw()
{
    std::fill(std::begin(mSlotRamp), std::end(mSlotRamp), uint8_t(kOtherRamp));
    mSlotRamp[1] = kTextRamp;
    mSlotRamp[254] = kStroke1Ramp;
    mSlotRamp[255] = kStroke0Ramp;
    for (auto& band : mBands)
        band.assign(kBandColumns + 2, 0);
}

void TCvMiniVecDraw::SetColour(int slot, const TColor& colour, float opacity)
{
    slot &= kSlotCount - 1;
    TColor32 bytes;
    bytes.SetFromColor(colour);
    const unsigned a = unsigned(std::clamp(float(bytes.GetA()) * opacity, 0.0f, 255.0f));
    auto withAlpha = [&bytes](unsigned alpha)
    {
        TColor32 out;
        out.SetRGBA(bytes.GetR(), bytes.GetG(), bytes.GetB(), uint8_t(alpha));
        return out;
    };
    // The partial colours carry fixed fractions of the alpha for pixels only partly covered, as
    // DrawTestSpan uses for its end pixels.
    const unsigned partials[4] = {17, 40, 73, 128};
    for (int i = 0; i < 4; ++i)
        mPartial[slot][i] = withAlpha(partials[i] * a / 256);
    // Ramp levels count coverage in sixteenths: level k up to 16 gets alpha 16·k·a/256, and higher
    // levels get a·255/256. With a = 255, level 8 gives 127 and level 16 gives 255. Slots that
    // share a ramp overwrite one another, and the last call wins.
    TColor32* ramp = mRamps[mSlotRamp[slot]];
    for (unsigned k = 1; k <= kRampLevels; ++k)
        ramp[k - 1] = withAlpha(k <= 16 ? 16 * k * a / 256 : 255 * a / 256);
}

TColor32 TCvMiniVecDraw::GetRampColour(int ramp, int level) const
{
    // The ramp index wraps and the level is clamped to 1..kRampLevels, so level 0 reads as level
    // 1.
    return mRamps[ramp & (kRampCount - 1)][std::clamp(level, 1, kRampLevels) - 1];
}

void TCvMiniVecDraw::Begin(float x, float y)
{
    // Spans still pending go to the old output before capture mode takes over.
    FlushBatch();
    ReleaseTarget();
    mOutput = TOutput::kCapture;
    mOriginX = int(x);
    mOriginY = int(y);
    // The pen origin splits into whole pixels and a remainder in quarters: x = 10.6 gives origin
    // 10 and remainder int(42.4) − 40 = 2.
    mRemainderX = int(x * 4) - mOriginX * 4;
    mRemainderY = int(y * 4) - mOriginY * 4;
}

std::vector<TVecSpan> TCvMiniVecDraw::TakeSpans()
{
    std::vector<TVecSpan> out;
    out.swap(mSpans);
    return out;
}

void TCvMiniVecDraw::AddSpan(const TVecSpan& span)
{
    mSpans.push_back(span);
    // Two vertices a span.
    if (mOutput != TOutput::kCapture && int(mSpans.size()) * 2 >= mBatchLimit)
        FlushBatch();
}

void TCvMiniVecDraw::FlushBatch()
{
    if (mSpans.empty())
        return;
    // Captured spans stay in the list until TakeSpans; in texture mode without locked pixels the
    // batch is dropped.
    switch (mOutput)
    {
    case TOutput::kCapture:
        return;
    case TOutput::kRenderer:
        SubmitLines();
        break;
    case TOutput::kTexture:
        if (mPixels)
            BlendSpans(mSpans.data(), mSpans.size(), mPixels, mTargetWidth, mTargetHeight,
                       mTargetPitch, mCopyMode, mAccumulateMode);
        break;
    }
    mSpans.clear();
}

void TCvMiniVecDraw::BlendSpans(const TVecSpan* spans, size_t count, uint32_t* pixels, int width,
                                int height, int pitch, bool copy, bool accumulate)
{
    for (size_t i = 0; i < count; ++i)
    {
        const TVecSpan& span = spans[i];
        // Spans are clipped to the target, and pitch counts pixels, not bytes.
        if (span.y < 0 || span.y >= height)
            continue;
        const int x0 = std::max(span.x0, 0), x1 = std::min(span.x1, width);
        const uint32_t c = span.colour.value;
        const uint32_t a = c >> 24;
        uint32_t* row = pixels + size_t(span.y) * size_t(pitch);
        for (int x = x0; x < x1; ++x)
        {
            const uint32_t old = row[x];
            if (accumulate)
            {
                // Accumulating averages the two colours weighted by their alphas and sums the
                // alphas up to 255, e.g. two alphas of 128 give 255 and the mean colour. Skipping
                // a zero alpha keeps the divisor at least 1.
                if (a == 0)
                    continue;
                const uint32_t oldA = old >> 24, sum = a + oldA;
                uint32_t out = std::min<uint32_t>(sum, 255) << 24;
                for (int shift = 0; shift < 24; shift += 8)
                {
                    const uint32_t channel =
                        (((c >> shift) & 0xFF) * a + ((old >> shift) & 0xFF) * oldA) / sum;
                    out |= channel << shift;
                }
                row[x] = out;
            }
            else if (copy)
                row[x] = c;
            else
            {
                // Plain blending keeps the destination alpha and mixes each channel as c·a +
                // old·(255 − a) over 255, so 255 over 0 at a = 128 gives 128.
                uint32_t out = old & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8)
                {
                    const uint32_t channel =
                        (((c >> shift) & 0xFF) * a + ((old >> shift) & 0xFF) * (255 - a)) / 255;
                    out |= channel << shift;
                }
                row[x] = out;
            }
        }
    }
}

void TCvMiniVecDraw::SetSpanOffsets(int a, int b, int c)
{
    // Quarter-pixel values become pixels, the first two less one: a = 6 gives 0.5.
    mSpanOffset[0] = float(a) / 4 - 1;
    mSpanOffset[1] = float(b) / 4 - 1;
    mSpanOffset[2] = float(c) / 4;
}

void TCvMiniVecDraw::DrawTestSpan(int x0, int x1, int y)
{
    if (!mEnabled || x1 < x0)
        return;
    // Quarters x0..x1 inclusive: partial end pixels in slot 0's partial colours, whole pixels
    // in between at full coverage.
    const int first = x0 >> 2, last = x1 >> 2;
    auto emit = [this, y](int from, int to, TColor32 colour) {
        AddSpan({mOriginX + from, mOriginX + to, mOriginY + y, colour});
    };
    auto part = [this](int quarters)
    { return quarters >= 4 ? GetRampColour(mSlotRamp[0], 16) : mPartial[0][quarters - 1]; };
    // x0 = 5 and x1 = 14 give a three-quarter pixel 1, a full pixel 2 and a three-quarter pixel 3;
    // within one pixel, 5..6 gives two quarters.
    if (first == last)
    {
        emit(first, first + 1, part((x1 & 3) - (x0 & 3) + 1));
        return;
    }
    int from = first;
    if (x0 & 3)
        emit(from++, first + 1, part(4 - (x0 & 3)));
    const int to = (x1 & 3) == 3 ? last + 1 : last;
    if (to > from)
        emit(from, to, part(4));
    if ((x1 & 3) != 3)
        emit(last, last + 1, part((x1 & 3) + 1));
}

uint32_t TCvMiniVecDraw::ReadPixel(int x, int y) const
{
    if (!mPixels || x < 0 || y < 0 || x >= mTargetWidth || y >= mTargetHeight)
        return 0;
    return mPixels[size_t(y) * size_t(mTargetPitch) + size_t(x)];
}

void TCvMiniVecDraw::DrawPath(const uint8_t* outline, size_t length, int x, int y)
{
    // Positions are quarter pixels from the pen. The low two bits are the sub-pixel phase, which
    // goes into the key, and the rest are whole pixels, e.g. 9 gives phase 1 at pixel 2.
    x += mRemainderX;
    y += mRemainderY;
    const TKey key{outline,         x & 3,           y & 3, mScaleX, mScaleY,
                   mStrokeWidth[0], mStrokeWidth[1], mCos,  mSin,    mItalic};
    auto found = mCache.find(key);
    if (found != mCache.end())
    {
        Replay(found->second, x >> 2, y >> 2);
        return;
    }
    TCacheEntry entry;
    Rasterise(outline, length, x & 3, y & 3, entry);
    Replay(entry, x >> 2, y >> 2);

    const size_t bytes = entry.spans.size() * sizeof(TSpanRecord) +
                         entry.colours.size() * sizeof(TColourDefinition) + kEntryOverhead;
    // Once the budget would be exceeded, the cache is dropped whole rather than entry by entry.
    // The new entry is still added, even when it alone is larger than the budget.
    if (mCachedBytes + bytes > mCacheBudget)
    {
        mCache.clear();
        mCachedBytes = 0;
    }
    mCachedBytes += bytes;
    mCache.emplace(key, std::move(entry));
}

// Works like DrawPath but never touches the cache, so the outline's address is not kept as a key.
void TCvMiniVecDraw::DrawTransientPath(const uint8_t* outline, size_t length, int x, int y)
{
    x += mRemainderX;
    y += mRemainderY;
    TCacheEntry entry;
    Rasterise(outline, length, x & 3, y & 3, entry);
    Replay(entry, x >> 2, y >> 2);
}

void TCvMiniVecDraw::Replay(const TCacheEntry& entry, int pixelX, int pixelY)
{
    // A layered glyph's own colours live in the shared ramp of their band: restore them.
    if (!entry.colours.empty())
        ApplyColours(entry.colours);
    // Colours are read from the ramps at replay, so a cached glyph takes the text and stroke
    // colours set since it was made.
    for (const TSpanRecord& record : entry.spans)
        AddSpan({mOriginX + pixelX + record.x0, mOriginX + pixelX + record.x1,
                 mOriginY + pixelY + record.y, GetRampColour(record.band, record.level)});
}

void TCvMiniVecDraw::ApplyColours(const std::vector<TColourDefinition>& colours)
{
    for (const TColourDefinition& definition : colours)
        SetColour(definition.slot, definition.colour, 1.0f);
}

void TCvMiniVecDraw::Rasterise(const uint8_t* outline, size_t length, int phaseX, int phaseY,
                               TCacheEntry& out)
{
    ++mRasterised;
    mEdges.clear();
    mEdgeRows = 0;
    // Slot 0 shares the ramp of layered colours, so setting it first blanks that ramp before the
    // outline's own colours are set.
    out.colours.push_back({0, TColor(0, 0, 0, 0)}); // slot 0: transparent black
    ApplyColours(out.colours);
    Interpret(outline, length, out.colours);
    if (out.colours.size() == 1)
        out.colours.clear(); // a plain text glyph needs no colours of its own
    ScanEdges(phaseX, phaseY, out.spans);
}

void TCvMiniVecDraw::Interpret(const uint8_t* outline, size_t length,
                               std::vector<TColourDefinition>& colours)
{
    uint8_t layer = kFirstFillLayer, colourCount = 0, colourBase = 0, fill = 0, alternate = 0;
    float x = 0, y = 0;
    size_t at = 0;
    while (outline && at < length)
    {
        const uint8_t command = outline[at];
        const int operands = VecOperandBytes(command);
        // The program ends at its end command, at a byte that is no command, and where its
        // operands would run past the buffer.
        if (operands < 0 || command == kVecEnd || at + 1 + size_t(operands) > length)
            break;
        const uint8_t* p = outline + at + 1;
        switch (command)
        {
        case kVecLayer:
            // A new layer is capped at 255, numbers its colours from those already defined and
            // clears both colours.
            layer = uint8_t(std::min(layer + 1, 255));
            colourBase = colourCount;
            fill = alternate = 0;
            break;
        case kVecFill:
            // Colour 0 means none; other indices are relative to the layer, so fill 2 after three
            // defined colours is slot 5.
            fill = p[0] ? uint8_t(p[0] + colourBase) : 0;
            break;
        case kVecAltColour:
            alternate = p[0] ? uint8_t(p[0] + colourBase) : 0;
            break;
        case kVecMoveTo:
            x = float(VecReadCoordinate(p));
            y = float(VecReadCoordinate(p + 2));
            break;
        case kVecLineTo:
        {
            const float nx = float(VecReadCoordinate(p)), ny = float(VecReadCoordinate(p + 2));
            AddLine(x, y, nx, ny, fill ? fill : alternate, layer);
            x = nx;
            y = ny;
            break;
        }
        case kVecQuadTo:
        {
            const float cx = float(VecReadCoordinate(p)), cy = float(VecReadCoordinate(p + 2));
            const float ex = float(VecReadCoordinate(p + 4)), ey = float(VecReadCoordinate(p + 6));
            // The curve is flattened into three lines at t = 1/3, 2/3 and 1, and the pen is then
            // set to the exact end point.
            for (int step = 1; step <= 3; ++step)
            {
                const float t = float(step) / 3, u = 1 - t;
                const float nx = u * u * x + 2 * t * u * cx + t * t * ex;
                const float ny = u * u * y + 2 * t * u * cy + t * t * ey;
                AddLine(x, y, nx, ny, fill ? fill : alternate, layer);
                x = nx;
                y = ny;
            }
            x = ex;
            y = ey;
            break;
        }
        case kVecColour:
        {
            ++colourCount;
            TColor colour;
            colour.SetFromBytes(p[0], p[1], p[2], 255);
            colours.push_back({colourCount, colour});
            SetColour(colourCount, colour, 1.0f);
            break;
        }
        }
        at += 1 + size_t(operands);
    }
}

void TCvMiniVecDraw::AddLine(float x0, float y0, float x1, float y1, uint8_t colour, uint8_t layer)
{
    // Stroke 1 exists only beside stroke 0.
    if (mStrokeWidth[0] != 0)
    {
        AddStroke(x0, y0, x1, y1, 0);
        if (mStrokeWidth[1] != 0)
            AddStroke(x0, y0, x1, y1, 1);
    }
    AddEdge(x0, y0, x1, y1, colour, layer, 0);
}

// A capsule around the segment: a half circle of points behind its start and one beyond its
// end. Every capsule turns the same way, so overlapping ones add up as a non-zero winding.
void TCvMiniVecDraw::AddStroke(float x0, float y0, float x1, float y1, int stroke)
{
    const float width = mStrokeWidth[stroke];
    // A zero scale would divide by zero below, and a non-finite width gives no stroke.
    if (!(mScaleX != 0 && mScaleY != 0 && std::isfinite(width)))
        return;
    const TCapTable& cap = kCaps[width <= 2 ? 0 : width <= 4 ? 1 : 2];
    // The radius is in outline units. AddEdge multiplies by scale/128 into quarter pixels, so the
    // capsule reaches width × 4 quarters, i.e. width pixels, from the segment.
    const float rx = width * 4 / mScaleX * 128, ry = width * 4 / mScaleY * 128;
    float ux = x1 - x0, uy = y1 - y0;
    const float length = std::hypot(ux, uy);
    if (length > 0)
    {
        ux /= length;
        uy /= length;
    }
    else
    {
        // A zero-length segment takes the x axis, which gives a round dot.
        ux = 1;
        uy = 0;
    }
    float px[14], py[14];
    int n = 0;
    auto point = [&](float cx, float cy, float along, float across)
    {
        px[n] = cx + (along * ux - across * uy) * rx;
        py[n] = cy + (along * uy + across * ux) * ry;
        ++n;
    };
    // The end cap comes first, then the start cap with mirrored offsets. Joining the points in
    // order, closed by the wrap of j, gives one convex outline.
    for (int i = 0; i < cap.count; ++i)
        point(x1, y1, cap.points[i][0], cap.points[i][1]);
    for (int i = 0; i < cap.count; ++i)
        point(x0, y0, -cap.points[i][0], -cap.points[i][1]);
    for (int i = 0; i < n; ++i)
    {
        const int j = (i + 1) % n;
        // Direction comes from the untransformed y order of each edge, so all edges of a capsule
        // wind the same way.
        AddEdge(px[i], py[i], px[j], py[j], kStrokeColour[stroke], uint8_t(stroke),
                py[j] < py[i] ? 1 : -1);
    }
}

void TCvMiniVecDraw::AddEdge(float x0, float y0, float x1, float y1, uint8_t colour, uint8_t layer,
                             int8_t direction)
{
    if (mItalic)
    {
        // The slant moves each point left by a third of its y in outline units, before scaling.
        x0 -= y0 / 3;
        x1 -= y1 / 3;
    }
    auto place = [this](float& x, float& y)
    {
        const float sx = x * mScaleX / 128, sy = y * mScaleY / 128;
        x = sx * mCos - sy * mSin;
        y = sx * mSin + sy * mCos;
    };
    place(x0, y0);
    place(x1, y1);
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
        return;
    if (direction == 0)
        direction = y1 < y0 ? 1 : -1;
    if (y1 < y0)
    {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // The sub-rows whose centres lie in [y0, y1), kept within the reach of the columns.
    const int top = int(std::ceil(std::clamp(y0 - 0.5f, -kRowLimit, kRowLimit)));
    const int bottom = int(std::ceil(std::clamp(y1 - 0.5f, -kRowLimit, kRowLimit)));
    // y0 = 1.2 and y1 = 3.7 give rows 1 to 3, with centres 1.5, 2.5 and 3.5. A horizontal edge, or
    // one lying between two centres, has no rows and is dropped.
    if (top >= bottom)
        return;
    mEdgeRows += bottom - top;
    // Once the total passes the cap, every later edge is dropped, so the glyph comes out cut
    // short.
    if (mEdgeRows > kMaxEdgeRows)
        return;
    mEdges.push_back({x0, y0, (x1 - x0) / (y1 - y0), top, bottom, direction, colour, layer});
}

void TCvMiniVecDraw::ScanEdges(int phaseX, int phaseY, std::vector<TSpanRecord>& out)
{
    if (mEdges.empty())
        return;
    std::sort(mEdges.begin(), mEdges.end(),
              [](const TEdge& a, const TEdge& b) { return a.rowTop < b.rowTop; });
    int lastRow = mEdges.front().rowTop;
    int highestLayer = 0;
    for (const TEdge& edge : mEdges)
    {
        lastRow = std::max(lastRow, edge.rowBottom - 1);
        highestLayer = std::max<int>(highestLayer, edge.layer);
    }
    std::vector<uint8_t> layerColour(size_t(highestLayer) + 1);
    int winding[2] = {0, 0};

    mActive.clear();
    size_t next = 0;
    for (int row = mEdges.front().rowTop; row <= lastRow; ++row)
    {
        // Edges that start on this row join the active list, and those whose last row has passed
        // leave it.
        while (next < mEdges.size() && mEdges[next].rowTop == row)
            mActive.push_back(int(next++));
        mActive.erase(std::remove_if(mActive.begin(), mActive.end(),
                                     [&](int i) { return mEdges[size_t(i)].rowBottom <= row; }),
                      mActive.end());
        mCrossings.clear();
        const float centre = float(row) + 0.5f;
        for (int i : mActive)
        {
            const TEdge& edge = mEdges[size_t(i)];
            // The crossing at the row centre is moved right by the horizontal phase; the vertical
            // phase only chooses which sub-rows form a pixel row.
            mCrossings.push_back({edge.x0 + (centre - edge.y0) * edge.slope + float(phaseX), i});
        }
        std::sort(mCrossings.begin(), mCrossings.end());

        // Walk the crossings: strokes count a winding, fills toggle their colour; a stretch
        // takes the colour of the highest layer that has one (fills lie over strokes).
        std::fill(layerColour.begin(), layerColour.end(), uint8_t(0));
        winding[0] = winding[1] = 0;
        // The state after crossing c colours the stretch up to crossing c + 1.
        for (size_t c = 0; c + 1 < mCrossings.size(); ++c)
        {
            const TEdge& edge = mEdges[size_t(mCrossings[c].second)];
            // Strokes use non-zero winding, so overlapping capsules of one stroke stay filled.
            // Fills are even-odd per layer: any crossing on a coloured layer clears it, whatever
            // its colour.
            if (edge.layer < kFirstFillLayer)
            {
                winding[edge.layer] += edge.direction;
                layerColour[edge.layer] = winding[edge.layer] ? kStrokeColour[edge.layer] : 0;
            }
            else
                layerColour[edge.layer] = layerColour[edge.layer] ? 0 : edge.colour;
            uint8_t colour = 0;
            for (int l = highestLayer; l >= 0 && !colour; --l)
                colour = layerColour[size_t(l)];
            // Crossings are clamped to the column reach and rounded to whole quarters.
            const float from = std::clamp(mCrossings[c].first, -kRowLimit, kRowLimit);
            const float to = std::clamp(mCrossings[c + 1].first, -kRowLimit, kRowLimit);
            if (colour)
                AddStretch(int(std::lround(from)), int(std::lround(to)), colour);
        }
        // A pixel row ends at its fourth sub-row: with phaseY 1, sub-rows −1 to 2 make pixel row
        // 0, which is emitted after row 2.
        if (((row + phaseY) & 3) == 3)
            EmitBands((row + phaseY) >> 2, out);
    }
    // The last pixel row may be only partly covered and is flushed here.
    EmitBands((lastRow + phaseY) >> 2, out);
}

// Coverage in quarter pixels as deltas per pixel column: a running sum over a pixel row of
// four sub-rows gives 16 for a fully covered pixel.
void TCvMiniVecDraw::AddStretch(int x0, int x1, uint8_t colour)
{
    if (x1 <= x0)
        return;
    // Coverage is kept per ramp, not per colour, so colours that share a ramp add into the same
    // band.
    const int band = mSlotRamp[colour];
    const int limit = kHalfColumns * 4;
    x0 = std::clamp(x0, -limit, limit - 1);
    x1 = std::clamp(x1, -limit, limit - 1);
    const int c0 = (x0 >> 2) + kHalfColumns, c1 = (x1 >> 2) + kHalfColumns;
    std::vector<int16_t>& deltas = mBands[band];
    // x0 = 5 and x1 = 14 add 3 and 1 at columns 1 and 2, then −2 and −2 at columns 3 and 4
    // (counted from the centre). The running sums 3, 4, 2, 0 cover quarters 5 to 13.
    deltas[size_t(c0)] += int16_t(4 - (x0 & 3));
    deltas[size_t(c0) + 1] += int16_t(x0 & 3);
    deltas[size_t(c1)] += int16_t((x1 & 3) - 4);
    deltas[size_t(c1) + 1] -= int16_t(x1 & 3);
    mBandDirty[band] = true;
    mLowColumn = std::min(mLowColumn, c0);
    mHighColumn = std::max(mHighColumn, c1 + 1);
}

void TCvMiniVecDraw::EmitBands(int row, std::vector<TSpanRecord>& out)
{
    for (int band = 0; band < kRampCount; ++band)
    {
        if (!mBandDirty[band])
            continue;
        mBandDirty[band] = false;
        std::vector<int16_t>& deltas = mBands[band];
        // A running sum over the columns turns the deltas back into coverage, and each run of
        // equal non-zero level becomes one record, in pixels from the origin.
        int level = 0, runStart = mLowColumn;
        for (int c = mLowColumn; c <= mHighColumn + 1; ++c)
        {
            // Deltas are cleared as they are read, so the band starts empty for the next pixel
            // row; the column past the range forces level 0 to close the last run.
            const int next = c <= mHighColumn ? level + deltas[size_t(c)] : 0;
            if (c <= mHighColumn)
                deltas[size_t(c)] = 0;
            if (next != level)
            {
                if (level > 0)
                    out.push_back({int16_t(runStart - kHalfColumns), int16_t(c - kHalfColumns),
                                   int16_t(row), uint8_t(std::min(level, 255)), uint8_t(band)});
                level = next;
                runStart = c;
            }
        }
    }
    // The range is made empty for the next pixel row, even when no band was dirty.
    mLowColumn = kBandColumns;
    mHighColumn = -1;
}

} // namespace TS50
