/*
 * Lays a marked-up string out into lines of style runs and answers bounds, scroll and link queries
 * from the result. Each setter stores its value and, when it changed, Layout converts the text to
 * code points and runs one TLayout pass, which fills mLines, mTop, mBottom and mVerticalOffset.
 * Drawing and the queries read only those. The pass opens a run at each style change and, when a
 * glyph passes the box width, rewinds to the last soft hyphen or blank, taking stored runs back.
 */
#include "core/render/text/TTextGraphic.h"

#include "core/platform/Log.h"
#include "core/render/text/TFontCache.h"
#include "core/render/text/TVecFont.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

namespace
{

const char* const kBuiltInFont = "__DEFAULT";
// Used as the cache name of the layout's default font, so the cache reads this file and otherwise
// falls back to the compiled-in image.
const char* const kDefaultFontFile = "fonts/default.mvec";
constexpr int kLineFeed = '\n';
constexpr int kSoftHyphen = 0xAD;
// The most pixels the "pad" of line breaks adds to (or takes from) a line.
constexpr int kMaxPad = 1 << 16;

// One entry per character of the string, walked by the string's own rule, so every index
// here is an index of the string (a malformed character reads as 0).
std::vector<int> CodePoints(const TString& text)
{
    std::vector<int> out;
    out.reserve(size_t(text.Length()));
    const char* p = text.CStr();
    const char* end = p + text.ByteLength();
    for (; p < end; p += Utf8CharSize(p, end))
        out.push_back(CodePointFromUtf8(p));
    return out;
}

// Quarter pixels to whole pixels: rounded half away from zero, then divided truncating.
int QuarterToPixels(float quarter)
{
    // For example 9.6 quarters rounds to 10 and gives 2 pixels, while -6 gives -1 because integer
    // division truncates toward zero.
    return int(std::lround(quarter)) / 4;
}

bool IsLineEnding(TMarkupTag kind)
{
    switch (kind)
    {
    case TMarkupTag::kBreak:
    case TMarkupTag::kEndParagraph:
    case TMarkupTag::kCenter:
    case TMarkupTag::kLeft:
    case TMarkupTag::kRight:
    case TMarkupTag::kEndCenter:
    case TMarkupTag::kEndLeft:
    case TMarkupTag::kEndRight:
        return true;
    default:
        return false;
    }
}

bool ChangesAlignment(TMarkupTag kind)
{
    return IsLineEnding(kind) && kind != TMarkupTag::kBreak && kind != TMarkupTag::kEndParagraph;
}

} // namespace

// One pass over the text: lines are built one at a time; a line's runs are stored as they
// close and may be reopened when the line breaks at an earlier blank or soft hyphen.
class TTextGraphic::TLayout
{
public:
    explicit TLayout(TTextGraphic& text) : mText(text), mChars(text.mChars) {}

    // Lines are built until every character is consumed, each stepped until a line-ending tag,
    // line feed or wrap ends it; the summed height then places the block vertically.
    void Run()
    {
        mText.mLines.clear();
        mText.mMarkup.Reset(mText.mFontName, mText.mFontSize, mText.mColor);
        mDefaultFont = TFontCache::Instance().GetFont(kDefaultFontFile);
        const int count = int(mChars.size());
        // Empty text makes no lines and a total height of 0.
        while (mIndex < count)
        {
            StartLine();
            while (mIndex < count && !mLineEnded)
                Step();
            if (mRunOpen)
                CloseRun(count - 1);
            EndLine();
        }
        const int total = mTotal;
        // With box height 100 and lines totalling 40, middle gives top 50 and offset -20, so the
        // block spans 30 to 70; bottom gives top 100 and offset -40.
        if (mText.mFlags & kMiddle)
        {
            mText.mTop = mText.mHeight / 2;
            mText.mVerticalOffset = -float(total) / 2;
        }
        else if (mText.mFlags & kBottom)
        {
            mText.mTop = mText.mHeight;
            mText.mVerticalOffset = -float(total);
        }
        else
        {
            mText.mTop = 0;
            mText.mVerticalOffset = 0;
        }
        // The total height of all lines, not a y position; the bounds add it to the top.
        mText.mBottom = total;
    }

private:
    // A possible break point: the index of a blank or soft hyphen (-1 for none) and the pen there,
    // before the blank or including the hyphen.
    struct TCandidate
    {
        int index = -1;
        float penX = 0;
    };

    void StartLine()
    {
        mLine = std::make_shared<TTextLine>();
        mCounted.clear();
        mPenX = mPending = 0;
        mSpace = mHyphen = TCandidate();
        mFirstGlyph = true;
        mPreviousItalic = false;
        mPad = 0;
        mLineStart = mIndex;
        mCharsInLine = 0;
        mCorrection = 0;
        mAlignmentTag = false;
        mLineEnded = false;
    }

    // Copies the markup's current style into a new run starting at mIndex; after a default-font
    // switch the run uses the default font and remembers the requested one.
    void OpenRun()
    {
        TMarkupState& markup = mText.mMarkup;
        const TMarkupFontState& entry = markup.Font();
        TVecFont* face = TFontCache::Instance().GetFont(entry.face);
        mRun = TTextRun();
        if (mNextInDefault)
        {
            mRun.font = mDefaultFont;
            mRun.requestedFont = face;
            mNextInDefault = false;
        }
        else
            mRun.font = face;
        mRun.size = entry.size;
        mRun.color = entry.color;
        mRun.bold = markup.bold;
        mRun.italic = markup.italic;
        mRun.underline = markup.underline;
        mRun.start = mIndex;
        mRun.end = -2;
        mRun.left = QuarterToPixels(mPenX);
        mRun.linkId = markup.linkId;
        mRun.linkColor = markup.linkColor;
        mRun.outlineSize = markup.outlineSize;
        mRun.outlineColor = markup.outlineColor;
        mRun.outlineTrack = markup.outlineTrack;
        mRun.fontDepth = markup.fontIndex;
        // The line box: ascent and descent fill 0.8 of it, 0.15 lies above the ascent.
        float ascent = 0, descent = 0;
        if (mRun.font)
        {
            ascent = mRun.font->GetAscent();
            descent = mRun.font->GetDescent();
            const float ink = ascent + descent;
            if (ink > 0)
            {
                // With the 0.8 above, size 20 and 1000 units of ink give a scale of 0.8 * 20 * 4 /
                // 1000 = 0.064, so the ink spans 64 quarters, 16 of the 20 pixels.
                mRun.scale = TVecFont::kInkFraction * float(mRun.size) * 4 / ink;
                // Baseline below the line top in quarter pixels: the top margin, turned back into
                // font units, plus the ascent, truncated.
                mRun.baselineOffset = int(std::trunc(
                    (TVecFont::kTopMarginFraction * ink / TVecFont::kInkFraction + ascent) *
                    mRun.scale));
            }
        }
        // Italic glyphs lean out at the top and in at the bottom: keep neighbours apart.
        mItalicShift = 0;
        // Only when italic switches between runs: a third of the scaled descent on entering
        // italic, a third of the ascent on leaving it.
        if (bool(mRun.italic) != mPreviousItalic)
        {
            mItalicShift = mRun.scale / 3 * (mRun.italic ? descent : ascent);
            mPenX += mItalicShift;
        }
        mPreviousItalic = mRun.italic;
        // A run counts once it takes a character, a cursor, a line ending or a line feed.
        mRunCounted = false;
        mRunOpen = true;
    }

    // end is inclusive and may be start - 1; a run that took nothing is stored with size and
    // baseline 0, so EndLine's maxima ignore it.
    void CloseRun(int end)
    {
        mRun.end = end;
        mRun.right = QuarterToPixels(mPenX);
        if (!mRunCounted)
        {
            mRun.size = 0;
            mRun.baselineOffset = 0;
        }
        mLine->runs.push_back(mRun);
        mCounted.push_back(mRunCounted);
        mRunOpen = false;
    }

    // Takes the last stored run back as the open run.
    void ReopenRun()
    {
        mRun = mLine->runs.back();
        mRunCounted = mCounted.back();
        mLine->runs.pop_back();
        mCounted.pop_back();
        // Tags after the break are read again on the next line.
        mRun.cursor = 0;
        mRun.tabPosition = 0;
        mText.mMarkup.fontIndex = mRun.fontDepth;
        mRunOpen = true;
    }

    // Takes back every run that started after `index`: the run that holds it stays open.
    void TakeBackTo(int index)
    {
        if (mRunOpen && mRun.start <= index)
            return;
        mRunOpen = false;
        while (!mLine->runs.empty())
        {
            ReopenRun();
            if (mRun.start <= index)
                return;
        }
    }

    void Step()
    {
        if (!mRunOpen)
            OpenRun();
        TMarkupTagText tag;
        const int tagEnd = mChars[size_t(mIndex)] == '<' ? ScanMarkupTag(mChars, mIndex, tag) : -1;
        if (tagEnd >= 0)
            TakeTag(tag, tagEnd);
        else
            TakeCharacter();
    }

    // Every tag closes the open run just before itself, so the next Step opens one with the tag's
    // style; cursor and line-ending tags count the run so its size still sets the line height.
    void TakeTag(const TMarkupTagText& tag, int tagEnd)
    {
        const TMarkupTag kind = tag.Kind();
        const bool endsLine = IsLineEnding(kind);
        if (kind == TMarkupTag::kCursor)
        {
            mRun.cursor = 1;
            mPenX -= mItalicShift;
        }
        if (kind == TMarkupTag::kCursor || endsLine)
            mRunCounted = true;
        CloseRun(mIndex - 1);
        mText.mMarkup.Apply(kind, tag);
        int value = 0;
        // Pads add up within a line's bounds: no sum of them overflows the line's height.
        if (kind == TMarkupTag::kBreak && tag.IntAttribute("pad", value))
            mPad = int(std::clamp<int64_t>(int64_t(mPad) + value, -kMaxPad, kMaxPad));
        // pos is in pixels; it is stored in quarters on the run the tag just closed, and the pen
        // jumps there, backwards too.
        if (kind == TMarkupTag::kTab)
        {
            value = 0;
            tag.IntAttribute("pos", value);
            mLine->runs.back().tabPosition = value * 4;
            mPenX = float(value * 4);
        }
        mIndex = tagEnd;
        if (ChangesAlignment(kind))
            mAlignmentTag = true;
        if (endsLine)
            mLineEnded = true;
    }

    void TakeCharacter()
    {
        const int charStart = mIndex;
        int next = mIndex + 1;
        int code = mChars[size_t(mIndex)];
        // A backslash escapes the next character, so a backslash before '<' draws the '<' instead
        // of starting a tag; at is the index of the character taken.
        if (code == '\\' && next < int(mChars.size()))
            code = mChars[size_t(next++)];
        const int at = next - 1;

        // The line feed belongs to no run; counting the run gives an empty line its height.
        if (code == kLineFeed)
        {
            mRunCounted = true;
            CloseRun(charStart - 1);
            mIndex = next;
            mLineEnded = true;
            return;
        }
        // A blank cancels any earlier soft hyphen, so Break uses whichever of the two came last.
        if (code == ' ')
        {
            mSpace = {at, mPenX};
            mHyphen = TCandidate();
        }
        if (!mRun.font)
        {
            DebugLog(
                TString::Format("ERROR: FONT missing in text when attempting to render string %s.",
                                mText.mText.CStr()));
            Accept(next);
            return;
        }
        // Back to the requested font as soon as it has the character again; to the default
        // font for a character only it has.
        if (mRun.requestedFont && mRun.requestedFont->FindGlyph(uint32_t(code)) >= 0)
        {
            CloseRun(charStart - 1);
            return;
        }
        const int glyph = mRun.font->FindGlyph(uint32_t(code));
        if (glyph < 0)
        {
            // Only when the run's font lacks the glyph and the default font has it; the next run
            // then uses the default font.
            if (mRun.font != mDefaultFont && mDefaultFont &&
                mDefaultFont->FindGlyph(uint32_t(code)) >= 0)
            {
                CloseRun(charStart - 1);
                mNextInDefault = true;
                return;
            }
            Accept(next); // no font has it: it takes no space
            return;
        }

        const float penBefore = mPenX, pendingBefore = mPending;
        const float hyphenWidth = Measure(glyph);
        // The pen already includes this glyph, and one pixel more is compared with the width in
        // quarters: width 100 gives 400, and a pen of 396.6 rounds to 401 and overflows.
        const bool overflows =
            !(mText.mFlags & kNoWrap) && std::lround(mPenX + 4) > 4 * int64_t(mText.mWidth);
        if (overflows)
        {
            Break(charStart, next, penBefore, pendingBefore);
            return;
        }
        Accept(next);
        // The pen drops the hyphen's width, but mHyphen keeps the pen with it, so breaking here
        // shows it; the run closes before the hyphen, so no run holds it unless Break closes one
        // at its index.
        if (code == kSoftHyphen)
        {
            // Invisible unless the line breaks here: it stays outside the runs until then.
            mHyphen = {at, mPenX};
            mPenX -= hyphenWidth;
            CloseRun(charStart - 1);
        }
    }

    void Accept(int next)
    {
        mRunCounted = true;
        ++mCharsInLine;
        mIndex = next;
    }

    // Moves the pen over a glyph; returns the width a soft hyphen takes when it is shown.
    float Measure(int glyph)
    {
        const TVecFont& font = *mRun.font;
        const float s = mRun.scale;
        float advance = font.GetAdvance(glyph);
        const float right = font.GetRight(glyph);
        mPenX += mPending;
        // In quarters this is 8 * outlineSize per glyph, the room the drawer makes with a shift
        // before and after each glyph.
        if (mRun.outlineTrack == 1 && s > 0)
            advance += mRun.outlineSize * 8 / s;
        // The pen stops at the ink's right edge; the rest of the advance waits for the next
        // glyph, so a line ends where its ink ends.
        if (advance < right)
        {
            mPenX += right * s;
            mPending = (advance - right) * s;
        }
        else
        {
            mPenX += advance * s;
            mPending = 0;
        }
        // Shifts the line so the first glyph's ink starts 4 quarters (one pixel) in; EndLine adds
        // this correction, in pixels, to offsetX.
        if (mFirstGlyph)
        {
            mCorrection = 4 - font.GetLeft(glyph) * s;
            mPenX += mCorrection;
            mFirstGlyph = false;
        }
        return std::max(advance, right) * s;
    }

    // Breaks, by preference, after the last soft hyphen (drawn), at the last blank past the line
    // start (dropped), before the overflowing character, or, on a line with nothing yet, after it,
    // so each line takes at least one character.
    void Break(int charStart, int next, float penBefore, float pendingBefore)
    {
        if (mHyphen.index >= 0)
        {
            // The line ends with the hyphen, drawn at the end of the run before it.
            mPenX = mHyphen.penX;
            TakeBackTo(mHyphen.index);
            mRunCounted = true;
            CloseRun(mHyphen.index);
            mIndex = mHyphen.index + 1;
        }
        else if (mSpace.index >= 0 && mSpace.penX != 0)
        {
            // The blank is dropped; the word after it starts the next line.
            mPenX = mSpace.penX;
            TakeBackTo(mSpace.index);
            CloseRun(mSpace.index - 1);
            mIndex = mSpace.index + 1;
        }
        else if (mCharsInLine > 0)
        {
            // Pen and pending go back to before the glyph, which then starts the next line.
            mPenX = penBefore;
            mPending = pendingBefore;
            CloseRun(charStart - 1);
            mIndex = charStart;
        }
        else
        {
            // The glyph's width stays in the pen, so such a line can be wider than the box.
            Accept(next); // a line holds at least one character
            CloseRun(next - 1);
        }
        mLineEnded = true;
    }

    void EndLine()
    {
        TTextLine& line = *mLine;
        float outline = 0;
        for (const TTextRun& run : line.runs)
        {
            line.height = std::max(line.height, run.size);
            line.baseline = std::max(line.baseline, run.baselineOffset);
            if (run.outlineTrack == 1)
                outline = std::max(outline, run.outlineSize);
        }
        line.outline = outline;
        // Counted runs of 20 and 24 pixels, a pad of -4 and a wide outline of 1.5 give 24 - 4 + 3
        // = 23.
        line.height += mPad + int(std::trunc(2 * outline));
        const int width = QuarterToPixels(mPenX);
        const int alignment = mOverride != -1 ? mOverride : mText.mFlags;
        // Box width 200 and line width 80 give anchorX 100 and offsetX -40 when centred, 199 and
        // -80 when right-aligned; left alignment keeps both 0.
        if (alignment & kCenter)
        {
            line.anchorX = mText.mWidth / 2;
            line.offsetX = -float(width) / 2;
        }
        else if (alignment & kRight)
        {
            line.anchorX = mText.mWidth - 1;
            line.offsetX = -float(width);
        }
        line.offsetX += mCorrection / 4 + 0.5f;
        mTotal += line.height;
        mText.mLines.push_back(std::move(mLine));
        // Alignment tags act on the lines after the one that holds them.
        if (mAlignmentTag)
            mOverride = mText.mMarkup.Alignment();
    }

    TTextGraphic& mText;
    const std::vector<int>& mChars;
    TVecFont* mDefaultFont = nullptr;
    int mIndex = 0;
    int mTotal = 0;
    // -1 until an alignment tag is met; from then on it replaces the flags for every later line.
    int mOverride = -1;
    bool mNextInDefault = false;

    // The line being built.
    std::shared_ptr<TTextLine> mLine;
    std::vector<bool> mCounted; // per stored run: whether it took anything
    float mPenX = 0, mPending = 0;
    TCandidate mSpace, mHyphen;
    bool mFirstGlyph = true, mPreviousItalic = false, mAlignmentTag = false, mLineEnded = false;
    int mPad = 0, mLineStart = 0, mCharsInLine = 0;
    float mCorrection = 0;

    // The open run.
    TTextRun mRun;
    bool mRunOpen = false, mRunCounted = false;
    float mItalicShift = 0;
};

// Layout runs at most twice: SetFont lays out only for a name other than the built-in one, SetText
// only for non-empty text.
std::unique_ptr<TTextGraphic> TTextGraphic::Create(const TString& text, int width, int height,
                                                   int flags, const TString& fontName, int fontSize,
                                                   const TColor& color)
{
    auto graphic = std::make_unique<TTextGraphic>();
    graphic->mWidth = width;
    graphic->mHeight = height;
    graphic->mFlags = flags;
    graphic->mFontSize = fontSize;
    graphic->mColor = color;
    graphic->SetFont(fontName);
    graphic->SetText(text);
    return graphic;
}

TTextGraphic::TTextGraphic() = default;
TTextGraphic::~TTextGraphic() = default;

void TTextGraphic::Layout()
{
    mChars = CodePoints(mText);
    TLayout(*this).Run();
}

void TTextGraphic::SetText(const TString& text)
{
    if (text == mText)
        return;
    mText = text;
    Layout();
}

void TTextGraphic::SetFont(const TString& name)
{
    // An empty name and "__DEFAULT" give the same stored name, so switching between them lays out
    // nothing.
    const TString stored = name.IsEmpty() ? TString(kBuiltInFont) : name;
    if (stored == mFontName)
        return;
    mFontName = stored;
    Layout();
}

void TTextGraphic::SetFontSize(int size)
{
    if (size == mFontSize)
        return;
    mFontSize = size;
    Layout();
}

// Runs carry a copy of the colour, so a new colour needs a new layout.
void TTextGraphic::SetColor(const TColor& color)
{
    if (color == mColor)
        return;
    mColor = color;
    Layout();
}

void TTextGraphic::SetAlignment(int flags)
{
    if (flags == mFlags)
        return;
    mFlags = flags;
    Layout();
}

// Angles within 0.0001 of a whole turn, such as 360 degrees, become exactly cos 1 and sin 0, so
// the drawer skips its rotation.
void TTextGraphic::SetRotation(float degrees, int centreX, int centreY)
{
    const float radians = degrees * float(M_PI) / 180.0f;
    float cosine = std::cos(radians), sine = std::sin(radians);
    if (std::fabs(cosine - 1) < 0.0001f && std::fabs(sine) < 0.0001f)
    {
        cosine = 1;
        sine = 0;
    }
    if (cosine == mCos && sine == mSin && centreX == mRotationX && centreY == mRotationY)
        return;
    mCos = cosine;
    mSin = sine;
    mRotationX = centreX;
    mRotationY = centreY;
    Layout();
}

// Take box 100, four lines of 30, spacing 0 and scale 1: the sums from the end are 30, 60, 90 and
// 120, and 120 passes 100 at the first line, so 1 is returned.
int TTextGraphic::GetScrollEndLine(float scale) const
{
    float sum = 0;
    for (int i = int(mLines.size()) - 1; i >= 0; --i)
    {
        sum += scale * float(mLines[size_t(i)]->height + mLineSpacing);
        if (sum > float(mHeight))
            return i + 1;
    }
    return 0;
}

// The horizontal extent runs from the first run's left to the last run's right over lines from
// firstLine that have runs, and is 0 to 0 when none do; the vertical one ignores firstLine.
void TTextGraphic::GetTextBounds(TRect& out, float scale) const
{
    bool any = false;
    int left = 0, right = 0;
    for (size_t i = size_t(std::max(0.0f, firstLine)); i < mLines.size(); ++i)
    {
        const TTextLine& line = *mLines[i];
        if (line.runs.empty())
            continue;
        const int lineLeft =
            int(scale * (float(line.runs.front().left) + line.offsetX)) + line.anchorX;
        const int lineRight =
            int(scale * (float(line.runs.back().right) + line.offsetX)) + line.anchorX;
        left = any ? std::min(left, lineLeft) : lineLeft;
        right = any ? std::max(right, lineRight) : lineRight;
        any = true;
    }
    out.left = left;
    out.right = right;
    out.top = mTop + int(scale * mVerticalOffset);
    out.bottom = int(scale * float(mBottom) + float(out.top));
}

// y starts at the block top whatever firstLine is, and each line's band reaches mLineSpacing above
// it; the first run spanning x decides, even with an empty link id.
TString TTextGraphic::GetLinkAt(const TVec2& point) const
{
    float y = float(mTop) + mVerticalOffset;
    for (size_t i = size_t(std::max(0.0f, firstLine)); i < mLines.size(); ++i)
    {
        const TTextLine& line = *mLines[i];
        if (y - float(mLineSpacing) <= point.y && point.y < y + float(line.height))
        {
            for (const TTextRun& run : line.runs)
            {
                const float base = float(line.anchorX) + line.offsetX;
                if (base + float(run.left) <= point.x && point.x < base + float(run.right))
                    return run.linkId;
            }
        }
        y += float(mLineSpacing + line.height);
    }
    return TString();
}

bool TTextGraphic::UpdateHoverLink(const TVec2* point)
{
    TString link = point ? GetLinkAt(*point) : TString();
    if (link == mHoverLink)
        return false;
    mHoverLink = link;
    return true;
}

// The cache falls back to the default file or the compiled-in font, so font is null only when
// nothing could be built.
bool FontHasGlyph(const TTextGraphic& text, int codePoint, bool allowDefault)
{
    TFontCache& cache = TFontCache::Instance();
    TVecFont* font = cache.GetFont(text.GetFontName());
    if (font && font->FindGlyph(uint32_t(codePoint)) >= 0)
        return true;
    if (font && !allowDefault)
        return false;
    TVecFont* builtIn = cache.GetFont(kBuiltInFont);
    return builtIn && builtIn->FindGlyph(uint32_t(codePoint)) >= 0;
}

} // namespace TS50
