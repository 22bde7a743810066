#pragma once

// A check box ("CheckBox") bound to a bool: a click flips the bool and runs the click action
// at once. Looks: off, off-over, on, on-over (the "over" looks while pressed on it). A check
// box ignores the mouse until a value is bound; one missing an image has no hit area.

#include "game/framework/gui/kxIKeyListener.h"
#include "game/framework/gui/kxIWindowElement.h"

#include <array>
#include <memory>

namespace TS50
{

class kxISprite;
class kxITextSprite;

class kxCCheckBox : public kxIWindowElement, public kxIKeyListener
{
public:
    static constexpr const char* kTypeName = "CheckBox";
    static constexpr int kOff = 0;
    static constexpr int kOffOver = 1;
    static constexpr int kOn = 2;
    static constexpr int kOnOver = 3;
    static unsigned StaticTypeId();

    kxCCheckBox(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    kxISpriteBase* GetMainSprite() override;
    virtual void BindValue(bool& value);
    virtual void Toggle();

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;
    bool OnMouseDown(const TVec2i& position) override;
    bool OnMouseMove(const TVec2i& position) override;
    bool OnMouseUp(const TVec2i& position) override;
    bool OnKeyDown(int keyCode) override;

    void ShowPlainLook();
    void ShowPressedLook(bool hit);
    bool IsPressed() const { return mPressed; }
    unsigned char GetShortcutKey() const { return mShortcutKey; }
    const std::shared_ptr<kxISprite>& GetLook(int look) const { return mLooks[look]; }
    const std::shared_ptr<kxITextSprite>& GetTextSprite() const { return mTextSprite; }

protected:
    bool Value() const { return mValue && *mValue; }
    // The first shown look (off, off-over, on, on-over) answers hit tests.
    bool HitTest(const TVec2i& position);
    void Place(const TVec2i& centre);

    std::array<std::shared_ptr<kxISprite>, 4> mLooks;
    bool mPressed = false;
    bool* mValue = nullptr;
    std::shared_ptr<kxITextSprite> mTextSprite;
    int mTextXOffset = 0;
    int mTextYOffset = 0;
    unsigned char mShortcutKey = 0;
};

} // namespace TS50
