#pragma once

// A text button that refuses clicks until its fill bar has filled ("DelayedTextButton"; the
// hint button recharges this way). The fill takes "fillDelaySecs", half as long again outside
// casual mode, and stands still while the level window is paused. Game code restarts it by
// setting the elapsed time to 0.

#include "game/framework/gui/kxCTextButton.h"

namespace TS50
{

class kxCDelayedTextButton : public kxCTextButton
{
public:
    static constexpr const char* kTypeName = "DelayedTextButton";
    static constexpr int kDefaultFillDelay = 10000;
    static unsigned StaticTypeId();

    kxCDelayedTextButton(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void Update(int ms) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;
    bool OnMouseDown(const TVec2i& position) override;
    bool OnKeyDown(int keyCode) override;

    void SetUpFill(bool keepWidthFull, bool keepHeightFull, int delayMs, bool startsFull,
                   bool invert);
    void UpdateFill(int ms);
    bool IsFull() const { return mElapsed >= mFillDelay; }

    int GetElapsed() const { return mElapsed; }
    void SetElapsed(int ms) { mElapsed = ms; }
    int GetFillDelay() const { return mFillDelay; }
    const std::shared_ptr<kxISprite>& GetFill() const { return mFill; }

private:
    void PlaceFill(const TVec2i& centre);

    std::shared_ptr<kxISprite> mFill;
    int mFillXOffset = 0;
    int mFillYOffset = 0;
    int mFillBaseX = 0;
    int mFillBaseY = 0;
    int mFillWidth = 0;
    int mFillHeight = 0;
    int mElapsed = 0;
    int mFillDelay = kDefaultFillDelay;
    bool mKeepWidthFull = false;
    bool mKeepHeightFull = false;
    bool mInvert = false;
};

} // namespace TS50
