#pragma once

// Rich text: a UTF-8 string with inline markup (TextMarkup.h), a base font, size and colour,
// and a box. Every setter lays the text out again when its value changed, into lines of runs
// of one style each; drawing replays the stored layout without parsing the text again.
//
// Horizontal positions are measured in quarter pixels while laying out; run and line extents
// are stored in whole pixels. A character missing from a run's font is taken from the default
// font, one character at a time, and the run returns to its own font as soon as it can.

#include "core/platform/TColor.h"
#include "core/platform/TRect.h"
#include "core/platform/TString.h"
#include "core/platform/TVec.h"
#include "core/render/text/TextMarkup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class TTexture;
class TVecFont;

// One style span of a line: characters start..end (inclusive) of the text.
struct TTextRun
{
    TVecFont* font = nullptr;
    float scale = 0.0f;                // quarter pixels per font unit
    int32_t size = 0;                  // pixels
    int32_t baselineOffset = 0;        // quarter pixels from the line top
    TVecFont* requestedFont = nullptr; // set while the run stands in with the default font
    TColor color;
    uint8_t bold = 0, italic = 0, underline = 0, cursor = 0;
    int32_t start = 0, end = -2; // end -2 while the run is open
    int32_t left = 0, right = 0; // pixels from the line start
    TString linkId;
    TColor linkColor;
    float outlineSize = 0.0f;
    TColor outlineColor;
    int32_t outlineTrack = 0; // 0 narrow, 1 wide
    int32_t tabPosition = 0;  // quarter pixels; 0 = none
    int32_t fontDepth = 0;
};

struct TTextLine
{
    int32_t height = 0;   // pixels
    float outline = 0.0f; // largest outline of the line's wide-track runs
    int32_t baseline = 0; // quarter pixels from the line top
    int32_t anchorX = 0;  // pixels: 0, width / 2 or width - 1
    float offsetX = 0.0f; // pixels from anchorX to the line start
    std::vector<TTextRun> runs;
};

class TTextGraphic
{
public:
    // Alignment flags.
    static constexpr int kCenter = 1;
    static constexpr int kRight = 2;
    static constexpr int kMiddle = 4;
    static constexpr int kBottom = 8;
    static constexpr int kNoWrap = 16;

    static std::unique_ptr<TTextGraphic> Create(const TString& text, int width, int height,
                                                int flags, const TString& fontName, int fontSize,
                                                const TColor& color);
    TTextGraphic();
    virtual ~TTextGraphic();

    // Draws the box's top-left at position; maxHeight limits the lines drawn; opacity
    // multiplies every alpha. A null target draws on the current render surface, otherwise
    // into that texture by CPU.
    virtual void Draw(const TVec2& position, unsigned maxHeight, float scale, float opacity,
                      std::shared_ptr<TTexture> target = nullptr);

    // Each stores its value and lays the text out again when it changed.
    void SetText(const TString& text);
    void SetFont(const TString& name); // empty = the built-in font
    void SetFontSize(int size);
    void SetColor(const TColor& color);
    void SetAlignment(int flags);
    void SetRotation(float degrees, int centreX, int centreY);
    // Only drawing and hit tests use it.
    void SetLineSpacing(int pixels) { mLineSpacing = pixels; }

    const TString& GetText() const { return mText; }
    TString GetFontName() const { return mFontName; }
    int GetFontSize() const { return mFontSize; }
    int GetLineCount() const { return int(mLines.size()); }
    const std::vector<std::shared_ptr<TTextLine>>& GetLines() const { return mLines; }
    int GetTop() const { return mTop; }
    int GetBottom() const { return mBottom; }
    float GetVerticalOffset() const { return mVerticalOffset; }

    // The first line to show so that the last lines fill the box (1-based position of the line
    // where the heights summed from the end exceed the box); 0 when everything fits.
    int GetScrollEndLine(float scale) const;
    // The name window code uses for the same query.
    int CountLinesFittingFromEnd(float scale) const { return GetScrollEndLine(scale); }
    void GetTextBounds(TRect& out, float scale) const;
    // The link id under a point in the box (no scale or rotation applied); empty when none.
    TString GetLinkAt(const TVec2& point) const;
    // The hover link becomes the link at the point (none for null); true when it changed.
    bool UpdateHoverLink(const TVec2* point);
    const TString& GetHoverLink() const { return mHoverLink; }

    // First line drawn; its fraction scrolls smoothly. Text windows write it directly.
    float firstLine = 0.0f;

private:
    class TLayout;
    class TDrawer;
    friend class TLayout;
    friend class TDrawer;

    void Layout();

    TString mText;
    std::vector<int> mChars; // the text's code points, for the layout and drawing
    TMarkupState mMarkup;
    int32_t mTop = 0, mBottom = 0;
    int32_t mWidth = 0, mHeight = 0;
    float mCos = 1.0f, mSin = 0.0f;
    int32_t mRotationX = 0, mRotationY = 0;
    int32_t mLineSpacing = 0;
    std::vector<std::shared_ptr<TTextLine>> mLines;
    TString mFontName = "__DEFAULT";
    int32_t mFontSize = 0;
    TColor mColor;
    float mVerticalOffset = 0.0f;
    TString mHoverLink;
    int32_t mFlags = 0;
};

// Whether the text's font has a glyph for the code point; the built-in default font answers
// instead when allowDefault is set or the text's font cannot be found.
bool FontHasGlyph(const TTextGraphic& text, int codePoint, bool allowDefault);

} // namespace TS50
