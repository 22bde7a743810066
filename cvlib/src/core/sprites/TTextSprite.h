#pragma once

// A sprite that draws a fixed-size block of rich text over its optional image. It is placed,
// scaled, turned and faded through the tree like any sprite; the text keeps its own colour.
// Its bounds (and so its hit test) are those of its image, not of the text.

#include "core/platform/TColor.h"
#include "core/platform/TString.h"
#include "core/platform/TVec.h"
#include "core/sprites/TSprite.h"

#include <memory>

namespace TS50
{

class TTextGraphic;
class TTextSprite;

using TTextSpritePtr = std::shared_ptr<TTextSprite>;

class TTextSprite : public TSprite
{
public:
    static TClassId ClassId();
    // Alignment, font name and colour left at 0, empty and the defaults keep the graphic's own.
    static TTextSpritePtr Create(int width, int height, int alignment, const TString& fontName,
                                 int fontSize, const TColor& color, int layer);

    TTextSprite(int width, int height, int layer);
    ~TTextSprite() override;

    const char* GetClassName() const override { return "TTextSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TSprite::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    void Draw(const TDrawSpec& parent, int depth) override;
    // The bounds alone decide; the threshold and the visible flag play no part.
    bool HitTest(int x, int y, const TDrawSpec& parent, int alphaThreshold, int depth) override;

    void SetText(const TString& text);
    const TString& GetText() const;
    void SetColor(const TColor& color);
    void SetFont(const TString& name);
    void SetFontSize(int size);
    // Flags of TTextGraphic: 1 centre, 2 right, 4 middle, 8 bottom. The anchor placed on the
    // sprite's position follows them (centring wins over right or bottom).
    void SetAlignment(int flags);
    int GetAlignment() const { return mAlignment; }
    TVec2 GetDrawOffset() const { return mDrawOffset; }
    TTextGraphic* GetTextGraphic() const { return mGraphic.get(); }

private:
    int mWidth;
    int mHeight;
    int mAlignment = 0;
    TVec2 mDrawOffset;
    std::unique_ptr<TTextGraphic> mGraphic;
};

} // namespace TS50
