#pragma once

// The glyph rasteriser's CPU core: turns vector-font outline programs into anti-aliased
// horizontal spans of constant colour. It flattens curves, builds stroke capsules for outlines
// and bold text, fills layered contours with 4 x 4 supersampling, and turns per-pixel coverage
// into spans coloured from per-band ramps, so a cached glyph replays in any colour.
//
// Coordinates: outline values (1/128 font unit) times the x and y scale give quarter pixels.
// Spans come out in whole pixels, the batch origin given to Begin included. They go out in
// batches: to the renderer as a line list of pre-transformed vertices (on screen or into the
// current render target), or blended by CPU into a locked texture. A batch begun without an
// output (the capture form of Begin) keeps its spans for TakeSpans.
//
// The span offsets shift line vertices so that a line from x0 to x1 lights exactly pixels
// x0..x1-1 on the device; CalibrateTextOffset finds them by drawing test spans into a render
// target and reading them back.
//
// Rasterised paths are cached as span lists keyed by their program's address and every
// parameter that changes the result. The cache is bounded by a byte budget: above it, it is
// emptied and refills with what is drawn next. Paths built in a temporary buffer (cursor and
// underline bars) are drawn uncached, since their address says nothing about their content.
// Main thread only.

#include "core/platform/TColor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TS50
{

class TTexture;

// One span: pixels x0 <= x < x1 of pixel row y.
struct TVecSpan
{
    int32_t x0, x1, y;
    TColor32 colour;
};

class TCvMiniVecDraw
{
public:
    static constexpr int kSlotCount = 256;
    static constexpr int kRampCount = 4;
    static constexpr int kRampLevels = 32;
    static constexpr int kBandColumns = 3200; // pixel columns -1600..1599 around a path
    static constexpr size_t kDefaultCacheBudget = 8u << 20;

    static constexpr int kBatchVertices = 256;
    static constexpr int kReducedBatchVertices = 64;

    // The process-wide rasteriser, made (and calibrated) on first use.
    static TCvMiniVecDraw& Instance();
    static void DestroyInstance();
    static bool HasInstance();

    TCvMiniVecDraw();
    virtual ~TCvMiniVecDraw();
    TCvMiniVecDraw(const TCvMiniVecDraw&) = delete;
    TCvMiniVecDraw& operator=(const TCvMiniVecDraw&) = delete;

    // Slot colours: slot 1 is the text colour, 255 and 254 the two strokes; the other slots
    // are the colours a layered glyph defines. opacity multiplies the alpha.
    void SetColour(int slot, const TColor& colour, float opacity);
    TColor32 GetRampColour(int ramp, int level) const;
    TColor32 GetPartialColour(int slot, int part) const { return mPartial[slot][part]; }

    // Path parameters, used by the next DrawPath.
    void SetScale(float x, float y)
    {
        mScaleX = x;
        mScaleY = y;
    }
    void SetRotation(float cosine, float sine)
    {
        mCos = cosine;
        mSin = sine;
    }
    // Pixels; 0 = no stroke. Stroke 1 is drawn only while stroke 0 is.
    void SetStrokeWidths(float stroke0, float stroke1)
    {
        mStrokeWidth[0] = stroke0;
        mStrokeWidth[1] = stroke1;
    }
    void SetItalic(bool italic) { mItalic = italic; }

    // Drawing into a texture: copy replaces pixels, accumulate adds coverage to their alpha
    // (it wins over copy); with neither, spans blend over and keep the pixels' alpha.
    void SetCopyMode(bool on) { mCopyMode = on; }
    void SetAccumulateMode(bool on) { mAccumulateMode = on; }

    // Starts a batch at (x, y) pixels: whole pixels by truncation, the rest as quarter pixels.
    // The spans go to the renderer (null target) or into the target texture, which stays
    // locked until Flush or until another target is begun. Always true.
    bool Begin(float x, float y, std::shared_ptr<TTexture> target);
    // The same without an output: spans stay for TakeSpans (tests, measurements).
    void Begin(float x, float y);
    // Sends the pending batch; releases a target texture.
    void Flush();
    // Draws (or replays from the cache) a program at (x, y) quarter pixels from the origin.
    // The program is read no further than `length` bytes; it ends at its end command or at
    // the first byte that is no command.
    void DrawPath(const uint8_t* outline, size_t length, int x, int y);
    // The same without the cache, for programs in temporary buffers.
    void DrawTransientPath(const uint8_t* outline, size_t length, int x, int y);

    // The spans drawn since the last call.
    std::vector<TVecSpan> TakeSpans();

    void SetCacheBudget(size_t bytes) { mCacheBudget = bytes; }
    size_t GetCachedBytes() const { return mCachedBytes; }
    size_t GetCachedPaths() const { return mCache.size(); }
    // Paths rasterised (not replayed) so far.
    size_t GetRasterisedCount() const { return mRasterised; }

    // Calibration: offsets of the line vertices (a / 4 - 1 on the start x, b / 4 - 1 on the
    // end x, c / 4 on y).
    void SetSpanOffsets(int a, int b, int c);
    float GetSpanOffset(int which) const { return mSpanOffset[which]; }
    // Searches the span offsets on the current device; false when no trial lit exactly the
    // pixels it should (the fallback offsets are then in force).
    bool CalibrateTextOffset();
    bool IsEnabled() const { return mEnabled; }
    int GetBatchLimit() const { return mBatchLimit; }
    // The spans of one interval of quarter pixels on one pixel row; partly covered end pixels
    // take slot 0's partial colours.
    void DrawTestSpan(int x0, int x1, int y);
    // A pixel of the locked target; 0 outside it.
    uint32_t ReadPixel(int x, int y) const;

    // Blends spans into 32-bit pixels (0xAARRGGBB, pitch in pixels).
    static void BlendSpans(const TVecSpan* spans, size_t count, uint32_t* pixels, int width,
                           int height, int pitch, bool copy, bool accumulate);

private:
    // A span relative to the path: columns from the path's pixel x, row from its pixel y.
    struct TSpanRecord
    {
        int16_t x0, x1, y;
        uint8_t level, band;
    };
    struct TKey
    {
        const uint8_t* outline;
        int32_t phaseX, phaseY;
        float scaleX, scaleY, stroke0, stroke1, cos, sin;
        bool italic;
        bool operator==(const TKey& o) const;
    };
    struct TKeyHash
    {
        size_t operator()(const TKey& key) const;
    };
    struct TEdge
    {
        float x0, y0, slope;       // quarter pixels from the path origin; x per row
        int32_t rowTop, rowBottom; // sub-rows whose centres it crosses: top <= r < bottom
        int8_t direction;          // +1 when the edge ran upward
        uint8_t colour, layer;
    };
    // A colour that a layered glyph defines; replayed with its cached spans.
    struct TColourDefinition
    {
        uint8_t slot;
        TColor colour;
    };
    struct TCacheEntry
    {
        std::vector<TSpanRecord> spans;
        std::vector<TColourDefinition> colours;
    };

    void Rasterise(const uint8_t* outline, size_t length, int phaseX, int phaseY, TCacheEntry& out);
    void Interpret(const uint8_t* outline, size_t length, std::vector<TColourDefinition>& colours);
    void ApplyColours(const std::vector<TColourDefinition>& colours);
    void AddLine(float x0, float y0, float x1, float y1, uint8_t colour, uint8_t layer);
    void AddStroke(float x0, float y0, float x1, float y1, int stroke);
    void AddEdge(float x0, float y0, float x1, float y1, uint8_t colour, uint8_t layer,
                 int8_t direction);
    void ScanEdges(int phaseX, int phaseY, std::vector<TSpanRecord>& out);
    void AddStretch(int x0, int x1, uint8_t colour);
    void EmitBands(int row, std::vector<TSpanRecord>& out);
    void Replay(const TCacheEntry& entry, int pixelX, int pixelY);
    void AddSpan(const TVecSpan& span);
    void FlushBatch();
    void SubmitLines(); // the renderer's half, TCvMiniVecDrawDevice.cpp
    void ReleaseTarget();
    bool RunCalibration(int& failures);

    // Colours.
    TColor32 mPartial[kSlotCount][4];
    uint8_t mSlotRamp[kSlotCount];
    TColor32 mRamps[kRampCount][kRampLevels];

    // Path parameters.
    float mScaleX = 1, mScaleY = 1, mCos = 1, mSin = 0;
    float mStrokeWidth[2] = {0, 0};
    bool mItalic = false;

    bool mCopyMode = false, mAccumulateMode = false;

    // The batch origin and its output.
    enum class TOutput
    {
        kCapture,
        kRenderer,
        kTexture,
    };
    int mOriginX = 0, mOriginY = 0, mRemainderX = 0, mRemainderY = 0;
    std::vector<TVecSpan> mSpans;
    TOutput mOutput = TOutput::kCapture;
    int mBatchLimit = kBatchVertices;
    float mSpanOffset[3] = {0.25f, 0.25f, 0.25f};
    bool mEnabled = false;
    bool mCalibrated = false;
    std::shared_ptr<TTexture> mTarget;
    uint32_t* mPixels = nullptr; // null while the target could not be locked
    int mTargetWidth = 0, mTargetHeight = 0, mTargetPitch = 0;

    // Work areas of one path.
    std::vector<TEdge> mEdges;
    int64_t mEdgeRows = 0; // sub-rows crossed by the edges so far
    std::vector<int16_t> mBands[kRampCount];
    bool mBandDirty[kRampCount] = {};
    int mLowColumn = kBandColumns, mHighColumn = -1;
    std::vector<std::pair<float, int>> mCrossings;
    std::vector<int> mActive;

    // The glyph cache.
    std::unordered_map<TKey, TCacheEntry, TKeyHash> mCache;
    size_t mCachedBytes = 0;
    size_t mCacheBudget = kDefaultCacheBudget;
    size_t mRasterised = 0;
};

} // namespace TS50
