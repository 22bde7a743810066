// Drawing a laid-out text: the stored lines and runs are replayed glyph by glyph through the
// glyph rasteriser, an outline pass under a fill pass for each run.

#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/render/TRenderer.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TTextGraphic.h"
#include "core/render/text/TVecFont.h"
#include "core/render/text/VecOutline.h"

#include <cmath>

namespace TS50
{

namespace
{

// The program of a filled rectangle between two corners (font units): fill colour 1, a move,
// four lines, end. Cursor and underline bars are built in it for each draw.
class TRectanglePath
{
public:
    // Two header bytes, five points of five bytes each and the end byte make 28 bytes, within the
    // 32-byte buffer.
    TRectanglePath(int x0, int y0, int x1, int y1)
    {
        Put(kVecFill);
        Put(1);
        Point(kVecMoveTo, x0, y0);
        Point(kVecLineTo, x1, y0);
        Point(kVecLineTo, x1, y1);
        Point(kVecLineTo, x0, y1);
        Point(kVecLineTo, x0, y0);
        Put(kVecEnd);
    }
    const uint8_t* Data() const { return mBytes; }
    size_t Size() const { return mSize; }

private:
    void Put(uint8_t byte) { mBytes[mSize++] = byte; }
    void Point(uint8_t command, int x, int y)
    {
        Put(command);
        // Each coordinate is multiplied by 128, clamped to 16 signed bits and written low byte
        // first: 3 becomes 384, the bytes 0x80 then 0x01, and values above 255 saturate.
        for (int value : {x * 128, y * 128})
        {
            const uint16_t bits = uint16_t(int16_t(std::clamp(value, -32768, 32767)));
            Put(uint8_t(bits));
            Put(uint8_t(bits >> 8));
        }
    }
    uint8_t mBytes[32] = {};
    size_t mSize = 0;
};

int RoundHalfAway(float value)
{
    return int(std::lround(value));
}

} // namespace

// The state of one draw.
class TTextGraphic::TDrawer
{
public:
    TDrawer(const TTextGraphic& text, const TVec2& position, unsigned maxHeight, float scale,
            float opacity)
        : mText(text), mMaxHeight(maxHeight), mOpacity(opacity), mScale(scale),
          mEffectiveScale(scale), mPosition(position), mDraw(TCvMiniVecDraw::Instance())
    {
    }

    void Draw(const std::shared_ptr<TTexture>& target)
    {
        mTarget = target;
        // Only a null target is placed on the screen; a texture target takes the position as
        // given.
        if (!target)
            PlaceOnScreen();
        mDraw.SetCopyMode(false);
        mDraw.SetAccumulateMode(false);
        mDraw.SetRotation(mText.mCos, mText.mSin);

        // The top is divided by the scale here and multiplied back in Begin, so it stays unscaled
        // while the offset and line heights scale.
        mLineTop = float(mText.mTop) / mScale + mText.mVerticalOffset;
        const float first = std::max(mText.firstLine, 0.0f);
        const size_t firstIndex = size_t(first);
        mPosition.y -= mScale * (first - float(firstIndex)) * float(mText.mFontSize);
        // Lines before firstIndex are not summed, so the first drawn line takes the block's top.
        for (size_t i = firstIndex; i < mText.mLines.size(); ++i)
        {
            const TTextLine& line = *mText.mLines[i];
            DrawLine(line);
            mLineTop += float(mText.mLineSpacing + line.height);
        }
        mDraw.Flush();
    }

private:
    // The letter box and the viewport move text drawn on the screen; a hosted game's
    // viewport also scales it.
    void PlaceOnScreen()
    {
        // The screen offset applies only while the renderer draws to the screen and the viewport
        // origin whenever a renderer exists; a reported viewport scale multiplies glyph scales and
        // positions.
        TRenderer* renderer = TRenderer::Existing();
        TPlatform* root = TPlatform::Instance();
        TPlatformData* platform = root ? root->GetPlatformData() : nullptr;
        if (platform && renderer && renderer->IsDrawingToScreen())
        {
            int x = 0, y = 0;
            platform->GetScreenOffset(&x, &y);
            mPosition += TVec2(float(x), float(y));
        }
        if (renderer)
        {
            const TRect viewport = renderer->GetViewport();
            mPosition += TVec2(float(viewport.left), float(viewport.top));
        }
        float viewportScale = 1;
        if (platform && platform->GetViewportScale(&viewportScale))
        {
            mHasViewportScale = true;
            mViewportScale = viewportScale;
            mEffectiveScale = mScale * viewportScale;
        }
    }

    void DrawLine(const TTextLine& line)
    {
        mPenX = mPenY = 0;
        mPreviousItalic = false;
        for (const TTextRun& run : line.runs)
        {
            // This bottom, the font size below the line top, is the same for every run of a line,
            // so a line outside 0 to maxHeight stops at its first run; later lines are still
            // tried.
            const float bottom = (float(mText.mFontSize) + mLineTop) * mScale;
            if (bottom > float(mMaxHeight) || bottom < 0)
                return;
            if (!Begin(line, run))
                continue;
            // The fill pass starts from the pen and italic state the outline pass started from, so
            // both passes draw the same glyph positions.
            const float penX = mPenX, penY = mPenY;
            const bool previousItalic = mPreviousItalic;
            if (run.outlineSize != 0)
                DrawRun(run, 0);
            mPenX = penX;
            mPenY = penY;
            mPreviousItalic = previousItalic;
            DrawRun(run, 1);
        }
    }

    bool Begin(const TTextLine& line, const TTextRun& run)
    {
        // The line origin is anchorX plus the scaled offsetX, and y is the baseline in pixels
        // below the line top, lowered by 4 * outline (rounded) for wide-outline runs. Baseline 64
        // with line top 10 at scale 1 gives y 26.
        float baseline = float(line.baseline);
        if (run.outlineTrack == 1)
            baseline += float(RoundHalfAway(4 * line.outline));
        float x = line.offsetX * mScale + float(line.anchorX);
        float y = (baseline / 4 + mLineTop) * mScale;
        if (mText.mSin != 0)
        {
            const float cx = float(mText.mRotationX), cy = float(mText.mRotationY);
            const float dx = x - cx, dy = y - cy;
            x = cx + dx * mText.mCos - dy * mText.mSin;
            y = cy + dx * mText.mSin + dy * mText.mCos;
        }
        if (mHasViewportScale)
        {
            // The position is scaled and rounded to a whole pixel before the scaled origin is
            // added.
            x = std::trunc(mViewportScale * mPosition.x + 0.5f) + mViewportScale * x;
            y = std::trunc(mViewportScale * mPosition.y + 0.5f) + mViewportScale * y;
        }
        else
        {
            x += mPosition.x;
            y += mPosition.y;
        }
        return mDraw.Begin(x, y, mTarget);
    }

    void Advance(float quarterPixels)
    {
        mPenX += quarterPixels * mText.mCos;
        mPenY += quarterPixels * mText.mSin;
    }

    // Pass 0 draws the outline around the glyphs (their fill at opacity 0), pass 1 the glyphs.
    void DrawRun(const TTextRun& run, int pass)
    {
        const float fillOpacity = pass == 1 ? mOpacity : 0.0f;
        // The outline pass takes the outline size as its first width and the fill pass none. Bold
        // adds size * scale * 0.0125 (0.25 at size 20, scale 1) to the first width on the fill
        // pass and to both widths on the outline pass.
        float stroke[2] = {0, 0};
        mDraw.SetItalic(run.italic);
        if (pass == 0)
        {
            stroke[0] = run.outlineSize;
            mDraw.SetColour(255, run.outlineColor, mOpacity);
        }
        // A run whose link is hovered fills in its link colour.
        const bool hovered = mText.mHoverLink.IsNotEmpty() && run.linkId.IsNotEmpty() &&
                             mText.mHoverLink == run.linkId;
        const TColor& fill = hovered ? run.linkColor : run.color;
        if (run.bold)
        {
            // Bold thickens the glyph with a stroke in its own colour; the outline goes round it.
            const float width = float(run.size) * mScale * 0.0125f;
            const int free = pass == 1 ? 0 : 1;
            stroke[free] = width;
            mDraw.SetColour(pass == 1 ? 255 : 254, fill, fillOpacity);
            if (pass == 0)
                stroke[0] += width;
        }
        mDraw.SetColour(1, fill, fillOpacity);
        if (mHasViewportScale)
        {
            stroke[0] *= mViewportScale;
            stroke[1] *= mViewportScale;
        }
        mDraw.SetStrokeWidths(stroke[0], stroke[1]);

        const TVecFont* font = run.font;
        // The layout's italic shift again, times the draw scale: a third of the descent when
        // italic starts, a third of the ascent when it ends.
        if (bool(run.italic) != mPreviousItalic && font)
            Advance((mPreviousItalic ? font->GetAscent() : font->GetDescent()) * run.scale *
                    mScale / 3);
        mPreviousItalic = run.italic;

        const float startX = mPenX, startY = mPenY;
        const bool wide = run.outlineTrack == 1 && run.outlineSize != 0;
        // Wide-track outlines shift each glyph by wideShift before drawing and again after its
        // advance, matching the 8 * outlineSize the layout added per glyph.
        const float wideShift = wide ? 4 * run.outlineSize * mEffectiveScale : 0.0f;
        float totalAdvance = 0;
        const std::vector<int>& chars = mText.mChars;
        // The run's inclusive range is clipped to the text and escapes are undone as in the
        // layout; glyphs the font lacks draw nothing and take no space, and a run without a font
        // draws no glyphs.
        const int last = std::min(run.end, int(chars.size()) - 1);
        for (int i = std::max(run.start, 0); font && i <= last; ++i)
        {
            int code = chars[size_t(i)];
            if (code == '\\' && i + 1 < int(chars.size()))
                code = chars[size_t(++i)];
            const int glyph = font->FindGlyph(uint32_t(code));
            if (glyph < 0)
                continue;
            const float xScale = run.scale * mEffectiveScale;
            mDraw.SetScale(xScale, xScale * font->GetGlyphScale(glyph));
            Advance(wideShift);
            mDraw.DrawPath(font->GetOutline(glyph), font->GetOutlineSpace(glyph),
                           RoundHalfAway(mPenX), int(mPenY));
            Advance(font->GetAdvance(glyph) * run.scale * mEffectiveScale + wideShift);
            // Kept in font units with the wide-outline room included, so the underline spans the
            // run's whole advance.
            totalAdvance += font->GetAdvance(glyph);
            if (wide && run.scale > 0)
                totalAdvance += 8 * run.outlineSize / run.scale;
        }
        // The layout stored the tab on the run its tag closed, so the pen jumps there after that
        // run's glyphs, measured from the line origin.
        if (run.tabPosition)
        {
            mPenX = float(run.tabPosition) * mEffectiveScale * mText.mCos;
            mPenY = float(run.tabPosition) * mEffectiveScale * mText.mSin;
        }
        if (run.cursor && font)
        {
            // Three quarter pixels wide, from the descent to the ascent.
            const TRectanglePath bar(0, RoundHalfAway(font->GetDescent()), 3,
                                     RoundHalfAway(-font->GetAscent()));
            // Only the height follows the run's scale; the bar stays 3 units wide.
            mDraw.SetScale(1, run.scale * mEffectiveScale);
            mDraw.DrawTransientPath(bar.Data(), bar.Size(), RoundHalfAway(mPenX), int(mPenY));
        }
        if (run.underline && totalAdvance > 0)
        {
            // As long as the run, 2 to 2.75 pixels below the baseline.
            const TRectanglePath bar(0, 8, 1, 11);
            mDraw.SetScale(run.scale * mEffectiveScale * totalAdvance, 1);
            // Stroke widths and italic are cleared so the bar is neither thickened nor slanted;
            // the next DrawRun sets both again.
            mDraw.SetStrokeWidths(0, 0);
            mDraw.SetItalic(false);
            mDraw.DrawTransientPath(bar.Data(), bar.Size(), RoundHalfAway(startX), int(startY));
        }
    }

    const TTextGraphic& mText;
    const unsigned mMaxHeight;
    const float mOpacity;
    const float mScale;
    // mScale times any viewport scale; glyph sizes use this, line tops use mScale.
    float mEffectiveScale;
    TVec2 mPosition;
    TCvMiniVecDraw& mDraw;
    std::shared_ptr<TTexture> mTarget;
    bool mHasViewportScale = false;
    float mViewportScale = 1;
    float mLineTop = 0;
    float mPenX = 0, mPenY = 0;
    bool mPreviousItalic = false;
};

void TTextGraphic::Draw(const TVec2& position, unsigned maxHeight, float scale, float opacity,
                        std::shared_ptr<TTexture> target)
{
    // The layout's line tops are divided by the scale: nothing sensible to draw at 0.
    if (!(scale > 0))
        return;
    TDrawer(*this, position, maxHeight, scale, opacity).Draw(target);
}

} // namespace TS50
