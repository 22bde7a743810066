#pragma once

// An image button ("Button"): looks 0 up, 1 over (while pressed on it), 2 down (after a
// click) and 3 none (disabled: nothing drawn, no clicks). A click does not run the action at
// once: the button flashes, locks the game's mouse input and counts its click delay down in
// its updates, then unlocks input and runs the action. The shortcut key clicks it too, unless
// a modal window other than the level window or one of the button's own ancestors is on top.

#include "game/framework/gui/kxIKeyListener.h"
#include "game/framework/gui/kxIWindowElement.h"

#include <array>
#include <memory>

namespace TS50
{

class kxISprite;

class kxCButton : public kxIWindowElement, public kxIKeyListener
{
public:
    static constexpr const char* kTypeName = "Button";
    static constexpr int kLookUp = 0;
    static constexpr int kLookOver = 1;
    static constexpr int kLookDown = 2;
    static constexpr int kLookNone = 3;
    static constexpr int kDefaultClickDelay = 200;
    static constexpr const char* kClickSound = "audio/sfx/fit.ogg";
    static unsigned StaticTypeId();

    kxCButton(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    kxISpriteBase* GetMainSprite() override;
    virtual void SetEnabled(bool enabled);

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void Update(int ms) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;
    bool OnMouseDown(const TVec2i& position) override;
    bool OnMouseMove(const TVec2i& position) override;
    bool OnMouseUp(const TVec2i& position) override;
    bool OnKeyDown(int keyCode) override;

    void LoadImages(int layer, TString up, TString over, TString down);
    void Click();
    void ShowLook(int look);
    bool HitTestLook(const TVec2i& point);

    bool IsEnabled() const { return mEnabled; }
    bool IsPressed() const { return mPressed; }
    int GetClickCountdown() const { return mClickCountdown; }
    int GetClickDelay() const { return mClickDelay; }
    // At least 1: a delay of 1 runs the action on the next update without sound or flashing.
    void SetClickDelay(int ms) { mClickDelay = ms < 1 ? 1 : ms; }
    unsigned char GetShortcutKey() const { return mShortcutKey; }
    void SetShortcutKey(unsigned char key) { mShortcutKey = key; }
    void SetSelectable(bool selectable) { mSelectable = selectable; }
    void SetSelected(bool selected) { mSelected = selected; }
    bool IsSelected() const { return mSelected; }
    const std::shared_ptr<kxISprite>& GetLook(int look) const { return mLooks[look]; }

protected:
    // "shortcutKey" of exactly one character; "topScreen" and "stereoDepthPercent" on sprites.
    void ReadShortcutKey(kxCAttributeSet* attributes);
    void ReadTopScreen(kxCAttributeSet* attributes);
    void MoveLooks(const TVec2i& position);
    int GetUpWidth() const;
    int GetUpHeight() const;

    bool mEnabled = true;
    std::array<std::shared_ptr<kxISprite>, 3> mLooks;
    std::array<TString, 3> mImageNames;
    unsigned char mShortcutKey = 0;
    bool mPressed = false;
    int mClickCountdown = 0;
    int mClickDelay = kDefaultClickDelay;
    bool mSelectable = false;
    bool mSelected = false;
};

// The child windows of window asked with handler from the last to the first; true when one
// consumed the event.
bool AskChildrenFrontFirst(kxCWindow* window, bool (kxCWindow::*handler)(const TVec2i&),
                           const TVec2i& position);

} // namespace TS50
