#pragma once

// A horizontal or vertical slider: a rail of three texture pieces (top, stretched middle,
// bottom) and a thumb image child that the user drags. The value runs from 0 to 1. Drags are
// announced when they end (kSliderMouseUp), programmatic changes with kSliderValChanged, and
// clicks on the rail before or after the thumb with kSliderPageUp / kSliderPageDown; each is
// dispatched at once to the slider's parent, named after the slider.
// Description keys: "railtop", "railmid", "railbot", "sliderimage", "sliderrollimage",
// "scale", "yoffset" (the thumb's place across the rail), "value" and "hslider" (without it a
// slider wider than high is horizontal).

#include "core/ui/TWindow.h"

#include <memory>

namespace TS50
{

class TImage;
class TTexture;

class TSlider : public TWindow
{
public:
    static TWindow* Create();
    static TClassId ClassId();

    TSlider();
    ~TSlider() override;

    const char* GetClassName() const override { return "TSlider"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // Clamped to 0..1; with notify the parent gets kSliderValChanged.
    void SetValue(float value, bool notify);
    float GetValue() const { return mValue; }
    void PositionThumb();
    // The extent across the rail from the rail pieces and the thumb.
    void ComputeSize();
    void SetRails(std::shared_ptr<TTexture> top, std::shared_ptr<TTexture> middle,
                  std::shared_ptr<TTexture> bottom);
    void SetThumbImages(std::shared_ptr<TTexture> normal, std::shared_ptr<TTexture> rollover);
    TImage* GetThumb() const { return mThumb; }
    bool IsHorizontal() const { return mHorizontal; }
    void SetHorizontal(bool horizontal) { mHorizontal = horizontal; }
    bool IsDragging() const { return mDragging != 0; }
    int GetThickness() const { return mThickness; }
    void SetAlpha(float alpha) { mAlpha = alpha; }

private:
    void GetThumbRect(TRect& rect) const;
    bool InThumb(const TPoint& point) const;
    void ShowThumb(bool rollover);
    void DispatchToParent(int kind);
    // Makes the thumb a child, once.
    void AdoptThumb();

    int mDragging = 0;
    bool mInitialised = false;
    // A child once the thumb images are set; owned by the slider until then.
    TImage* mThumb;
    bool mThumbAdopted = false;
    std::shared_ptr<TTexture> mThumbImage;
    std::shared_ptr<TTexture> mThumbRolloverImage;
    std::shared_ptr<TTexture> mRailTop;
    std::shared_ptr<TTexture> mRailMiddle;
    std::shared_ptr<TTexture> mRailBottom;
    float mValue = 0.0f;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    int mThumbOffset = 0;
    int mThickness = 0;
    TPoint mDragAnchor;
    bool mHorizontal = false;
};

} // namespace TS50
