// The rasteriser's outputs on the device: line lists through the renderer, texture targets,
// the process-wide instance and the span-offset calibration.

#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/render/TEffect.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"
#include "core/render/TVertexSet.h"
#include "core/render/text/TCvMiniVecDraw.h"

#include <memory>

namespace TS50
{

namespace
{

// Made by Instance on first use and destroyed only by DestroyInstance; HasInstance tests it
// without creating it.
std::unique_ptr<TCvMiniVecDraw> gInstance;

// The target only has to hold the test pixels: trial g lights pixel columns 4g+1 and 4g+2, at most
// 510, on rows 1 and 2.
constexpr int kCalibrationWidth = 800;
constexpr int kCalibrationHeight = 512;
// One trial per combination of offsets: 4 values of a, 8 of b and 4 of c give 128.
constexpr int kTrials = 128;
// More failed trials than this hint at a device that drops lines from long batches.
constexpr int kMaxFailedTrials = 75;

// Pixels are 0xAARRGGBB, so the alpha byte is ignored; any non-zero colour channel counts as lit.
bool Lit(uint32_t pixel)
{
    return (pixel & 0x00FFFFFFu) != 0;
}

// The offsets of trial g, as SetSpanOffsets takes them.
void TrialOffsets(int g, int out[3])
{
    // g packs b in bits 0-2, a in bits 3-4 and c in the bits above, so c * 32 + a * 8 + b rebuilds
    // g. For example, g = 45 gives a = 1, b = 5, c = 1.
    out[0] = (g >> 3) & 3;
    out[1] = g & 7;
    out[2] = g / 32;
}

// The trial with the brightest pair of pixels. A device that lights them fully for many
// offsets gives ties: the trial deepest inside the successful ones wins, so that rounding at
// other places of the screen cannot tip its lines onto a neighbouring pixel.
int BestTrial(const uint64_t scores[kTrials])
{
    // The range checks let neighbours of edge trials fall outside the grid without reading past
    // scores.
    auto succeeded = [scores](int a, int b, int c)
    {
        return a >= 0 && a < 4 && b >= 0 && b < 8 && c >= 0 && c < 4 &&
               scores[c * 32 + a * 8 + b] != 0;
    };
    int best = -1, bestNeighbours = -1;
    for (int g = 0; g < kTrials; ++g)
    {
        // Failed trials and trials dimmer than the current best are never candidates.
        if (!scores[g] || (best >= 0 && scores[g] < scores[best]))
            continue;
        int o[3];
        TrialOffsets(g, o);
        const int neighbours = succeeded(o[0] - 1, o[1], o[2]) + succeeded(o[0] + 1, o[1], o[2]) +
                               succeeded(o[0], o[1] - 1, o[2]) + succeeded(o[0], o[1] + 1, o[2]) +
                               succeeded(o[0], o[1], o[2] - 1) + succeeded(o[0], o[1], o[2] + 1);
        // Here scores[g] >= scores[best], so a brighter trial always wins; an equal one wins only
        // with more successful neighbours, and on a full tie the earlier trial stays.
        if (best < 0 || scores[g] > scores[best] || neighbours > bestNeighbours)
        {
            best = g;
            bestNeighbours = neighbours;
        }
    }
    // -1 when no trial succeeded.
    return best;
}

} // namespace

TCvMiniVecDraw& TCvMiniVecDraw::Instance()
{
    if (!gInstance)
    {
        gInstance = std::make_unique<TCvMiniVecDraw>();
        // The calibration's result is not checked here; after a failed calibration the fallback
        // offsets stay in force.
        gInstance->CalibrateTextOffset();
    }
    return *gInstance;
}

void TCvMiniVecDraw::DestroyInstance()
{
    gInstance.reset();
}

bool TCvMiniVecDraw::HasInstance()
{
    return gInstance != nullptr;
}

TCvMiniVecDraw::~TCvMiniVecDraw()
{
    ReleaseTarget();
}

bool TCvMiniVecDraw::Begin(float x, float y, std::shared_ptr<TTexture> target)
{
    // A change of output kind or of texture flushes first, so pending spans reach the output they
    // were drawn for.
    const TOutput output = target ? TOutput::kTexture : TOutput::kRenderer;
    if (output != mOutput || target != mTarget)
        FlushBatch();
    if (target != mTarget)
    {
        ReleaseTarget();
        mTarget = target;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        // A target that cannot be locked drops its spans until the target changes.
        if (mTarget && mTarget->Lock(&pixels, &pitch, kLockReadWrite) && pixels)
        {
            mPixels = pixels;
            mTargetWidth = mTarget->GetWidth();
            mTargetHeight = mTarget->GetHeight();
            mTargetPitch = pitch;
        }
    }
    // Line-list spans are drawn with no texture on the default 2D effect.
    if (!target)
        if (TRenderer* renderer = TRenderer::Existing())
            if (std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect())
                effect->SetTexture(nullptr);
    mOutput = output;
    // int() truncates toward zero. For example, x = 10.6 gives origin 10 and remainder int(42.4) -
    // 40 = 2 quarter pixels, while x = -0.6 gives origin 0 and remainder -2.
    mOriginX = int(x);
    mOriginY = int(y);
    mRemainderX = int(x * 4) - mOriginX * 4;
    mRemainderY = int(y * 4) - mOriginY * 4;
    return true;
}

void TCvMiniVecDraw::Flush()
{
    FlushBatch();
    // The window is marked dirty only when a texture target was in use.
    if (mTarget)
    {
        ReleaseTarget();
        TPlatform* root = TPlatform::Instance();
        EngineServices().window.markDirty(root ? root->GetWindowManager() : nullptr);
    }
}

void TCvMiniVecDraw::ReleaseTarget()
{
    // Unlock is called only when the lock succeeded, which is what a non-null mPixels means.
    if (mTarget && mPixels)
        mTarget->Unlock();
    mTarget.reset();
    mPixels = nullptr;
    mTargetWidth = mTargetHeight = mTargetPitch = 0;
}

void TCvMiniVecDraw::SubmitLines()
{
    TRenderer* renderer = TRenderer::Existing();
    if (!renderer)
        return;
    // This is sized for the larger limit; mBatchLimit is either kBatchVertices or
    // kReducedBatchVertices.
    TScreenVertex vertices[kBatchVertices];
    size_t next = 0;
    while (next < mSpans.size())
    {
        int count = 0;
        // Each span takes two vertices, so one draw call never holds more than mBatchLimit
        // vertices. The offsets are read here, when the batch goes out.
        for (; next < mSpans.size() && count + 2 <= mBatchLimit; ++next)
        {
            const TVecSpan& span = mSpans[next];
            const float y = float(span.y) + mSpanOffset[2];
            vertices[count++] = {float(span.x0) + mSpanOffset[0], y, 0.1f, 0.5f, span.colour, 0, 0};
            vertices[count++] = {float(span.x1) + mSpanOffset[1], y, 0.1f, 0.5f, span.colour, 0, 0};
        }
        renderer->DrawVertices(kPrimLineList, TVertexSet(vertices, count));
    }
}

bool TCvMiniVecDraw::CalibrateTextOffset()
{
    for (;;)
    {
        // The early returns of RunCalibration leave this count in place, so they count as all
        // trials failed.
        int failures = kTrials;
        const bool calibrated = RunCalibration(failures);
        // A disabled rasteriser (no calibration texture) is not retried.
        if (calibrated || !mEnabled)
            break;
        SetSpanOffsets(1, 1, 1);
        // There is at most one retry, and only when more than kMaxFailedTrials trials lit nothing;
        // it uses the reduced batch size.
        if (failures <= kMaxFailedTrials || mBatchLimit == kReducedBatchVertices)
            break;
        mEnabled = false;
        mBatchLimit = kReducedBatchVertices;
    }
    // The calibration drew on the device: leave the screen clean.
    TRenderer* renderer = TRenderer::Existing();
    TPlatform* root = TPlatform::Instance();
    if (renderer && root)
    {
        int width = 0, height = 0;
        root->GetDisplayMode(&width, &height, nullptr, nullptr, nullptr);
        renderer->FillRect(TRect(0, 0, width, height), TColor(0, 0, 0, 0));
    }
    // True only when some trial lit exactly its two pixels.
    return mEnabled && mCalibrated;
}

bool TCvMiniVecDraw::RunCalibration(int& failures)
{
    mEnabled = true;
    mCalibrated = false;
    TRenderer* renderer = TRenderer::Existing();
    std::shared_ptr<TTexture> texture =
        renderer
            ? TTexture::Create(kCalibrationWidth, kCalibrationHeight, true, kTextureRenderTarget)
            : nullptr;
    if (!texture)
    {
        mEnabled = false;
        return false;
    }
    // Returning here keeps mEnabled true with failures at kTrials, which leads the caller to retry
    // with reduced batches.
    if (!renderer->BeginRenderTarget(texture))
        return false;
    // Clears the four rows the test spans light and the checks read.
    renderer->FillRect(TRect(0, 0, kCalibrationWidth, 4), TColor(0, 0, 0, 1));
    const bool in2d = renderer->Begin2d();
    // DrawTestSpan colours its pixels from slot 0's partial colours, so slot 0 is set to opaque
    // white.
    SetColour(0, TColor(1, 1, 1, 1), 1.0f);
    Begin(0, 0, nullptr);
    int offsets[3];
    for (int g = 0; g < kTrials; ++g)
    {
        TrialOffsets(g, offsets);
        SetSpanOffsets(offsets[0], offsets[1], offsets[2]);
        // Each interval lies within one pixel: column 4g+1 on row 1 and column 4g+2 on row 2.
        DrawTestSpan(16 * g + 4, 16 * g + 7, 1);
        DrawTestSpan(16 * g + 8, 16 * g + 11, 2);
        FlushBatch(); // the offsets apply when a batch goes out
    }
    Flush();
    if (in2d)
        renderer->End2d();
    renderer->EndRenderTarget();

    const bool verbose = GetSettingBool("debugtextcalibration");
    if (verbose)
        DebugLog("TEXT CALIBRATION pass 1");
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!texture->Lock(&pixels, &pitch, kLockReadOnly) || !pixels)
        return false;
    // This points ReadPixel at the read-back texture.
    mPixels = pixels;
    mTargetWidth = kCalibrationWidth;
    mTargetHeight = kCalibrationHeight;
    mTargetPitch = pitch;
    uint64_t scores[kTrials] = {}; // 0 = the trial did not succeed
    failures = 0;
    for (int u = 0; u < kTrials; ++u)
    {
        const int x = 4 * u + 1;
        // The eight pixels are: left, centre and right on row 1; above and below the centre; the
        // second expected pixel and the one right of it on row 2; and the pixel below it on row 3.
        // Only p[1] and p[5] should be lit.
        const uint32_t p[8] = {ReadPixel(x - 1, 1), ReadPixel(x, 1),    ReadPixel(x + 1, 1),
                               ReadPixel(x, 0),     ReadPixel(x, 2),    ReadPixel(x + 1, 2),
                               ReadPixel(x + 2, 2), ReadPixel(x + 1, 3)};
        TrialOffsets(u, offsets);
        // This is set only so the log shows this trial's offsets.
        SetSpanOffsets(offsets[0], offsets[1], offsets[2]);
        if (verbose)
            DebugLog(TString::Format("TEXT CALIBRATION PIXELS x1: %f x2: %f y: %f: %08x %08x %08x "
                                     "%08x %08x %08x %08x %08x",
                                     mSpanOffset[0], mSpanOffset[1], mSpanOffset[2], p[0], p[1],
                                     p[2], p[3], p[4], p[5], p[6], p[7]));
        int lit = 0;
        for (uint32_t pixel : p)
            lit += Lit(pixel);
        // A trial that lit nothing counts as a failure; one that lit the wrong pixels is neither a
        // failure nor a success.
        if (lit == 0)
            ++failures;
        else if (lit == 2 && Lit(p[1]) && Lit(p[5]))
        {
            if (verbose)
                DebugLog(TString::Format("TEXT CALIBRATION SUCCESS: %f %f %f", mSpanOffset[0],
                                         mSpanOffset[1], mSpanOffset[2]));
            // The sum of two 32-bit pixels can exceed 32 bits, hence uint64_t. It is non-zero
            // because both pixels are lit.
            scores[u] = uint64_t(p[1]) + p[5];
        }
    }
    texture->Unlock();
    // Clearing this makes ReadPixel return 0 again and keeps ReleaseTarget from unlocking this
    // texture.
    mPixels = nullptr;
    mTargetWidth = mTargetHeight = mTargetPitch = 0;
    const int best = BestTrial(scores);
    if (best < 0)
        return false;
    TrialOffsets(best, offsets);
    SetSpanOffsets(offsets[0], offsets[1], offsets[2]);
    mCalibrated = true;
    return true;
}

} // namespace TS50
