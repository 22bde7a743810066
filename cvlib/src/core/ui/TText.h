#pragma once

// A window showing laid-out rich text (markup, fonts, alignment) with clickable links: a link
// names a button of the same dialog, and clicking the link runs that button's command.
// Description keys: "label" (a string-table key unless it starts with "#" or is a number),
// "font" = {name, size, colour}, "flags" / "defflags" (text alignment), "padding" (line
// spacing), "rotation" with "rotationOriginX", "rotationOriginY" and "rotationAlign".

#include "core/ui/TWindow.h"

#include <memory>

namespace TS50
{

class TTextGraphic;
struct TColor;

class TText : public TWindow
{
public:
    static TWindow* Create();
    static TClassId ClassId();

    // paints adds the "paints its own content" class flag.
    explicit TText(bool paints);
    ~TText() override;

    const char* GetClassName() const override { return "TText"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    // 0 shows the first line, 1 scrolls the last lines into the box.
    void SetScroll(float fraction) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // Does nothing until the window has a graphic (a size).
    virtual void SetText(TString text);
    // Empty without a graphic.
    virtual TString GetText() const;

    // Makes the graphic, sizes the window to the box and shows the text.
    void CreateGraphic(const TString& text, int width, int height, int flags,
                       const TString& fontName, int fontSize, const TColor& color);
    void SetRotation(float degrees, int x, int y);

    TTextGraphic* GetGraphic() const { return mGraphic.get(); }
    void SetScale(float scale) { mScale = scale; }
    float GetScale() const { return mScale; }
    void SetAlpha(float alpha) { mAlpha = alpha; }
    float GetAlpha() const { return mAlpha; }

private:
    std::unique_ptr<TTextGraphic> mGraphic;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    // Lines added to the hidden-line count when scrolled to the end.
    float mScrollMargin = 0.5f;
    TString mPressedLink;
};

} // namespace TS50
