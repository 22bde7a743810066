#pragma once

// A horizontal slider ("Slider") bound to a float from 0 (knob at the left end of the bar) to
// 1 (right end): dragging the knob writes the float, releasing it runs the click action. A
// slider ignores the mouse until a value is bound.

#include "game/framework/gui/kxIWindowElement.h"

#include <memory>

namespace TS50
{

class kxISprite;
class kxITextSprite;

class kxCSlider : public kxIWindowElement
{
public:
    static constexpr const char* kTypeName = "Slider";
    static unsigned StaticTypeId();

    kxCSlider(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    kxISpriteBase* GetMainSprite() override;

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;
    bool OnMouseDown(const TVec2i& position) override;
    bool OnMouseMove(const TVec2i& position) override;
    bool OnMouseUp(const TVec2i& position) override;

    void SetValue(float& value);

    int GetKnobX() const { return mKnobX; }
    int GetBarLeft() const { return mBarLeft; }
    int GetBarWidth() const { return mBarWidth; }
    bool IsDragging() const { return mDragging; }
    const std::shared_ptr<kxISprite>& GetKnob() const { return mKnob; }
    const std::shared_ptr<kxISprite>& GetActiveKnob() const { return mActiveKnob; }

private:
    void Place(const TVec2i& centre);
    void PlaceKnob(bool active);
    void DragTo(int x);

    std::shared_ptr<kxISprite> mBar;
    std::shared_ptr<kxISprite> mLeftCap;
    std::shared_ptr<kxISprite> mRightCap;
    std::shared_ptr<kxISprite> mKnob;
    std::shared_ptr<kxISprite> mActiveKnob;
    std::shared_ptr<kxITextSprite> mTextSprite;
    int mBarWidth = 0;
    int mKnobY = 0;
    int mKnobX = 0;
    int mBarLeft = 0;
    int mTextXOffset = 0;
    int mTextYOffset = 0;
    bool mDragging = false;
    int mDragStartX = 0;
    int mKnobStartX = 0;
    float* mValue = nullptr;
};

} // namespace TS50
