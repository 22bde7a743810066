#pragma once

// The full-screen fade window "ScreenFadeWindow": it lives for the whole game, moves its white
// overlay (and the sound's master volume with it) between clear (0) and covered (400), and
// shows the saving message with a busy animation while a save job runs, with a modal blocker
// over the screen that takes every click meanwhile (the pointer's moves pass on to the windows
// under it, so the level's arrow keeps following the pointer). The fade moves one step a
// millisecond (a whole fade takes 400 ms); the saving message and the blocker stay until the first
// update after the save job has ended and the platform's least saving time has passed.

#include "game/framework/gui/kxIScreenFade.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCAnimatedPanel;
class kxCTextBox;

class kxCHOGScreenFade : public kxIHOGMenu, public kxIScreenFade
{
    KX_MENU_TYPE(kxCHOGScreenFade)

public:
    static constexpr const char* kBlockerName = "FadeWindowInputBlocker";

    // Created covered and settled, as the splash sequence expects.
    kxCHOGScreenFade();

    // Finds the top overlay, the saving message and the busy animation, and hides the latter.
    void SetUp() override;
    void Update(int ms) override;

    bool IsFading() const override { return mFading; }
    int GetFadeValue() const override { return mFadeValue; }
    int GetFadeTarget() const override { return mFadeTarget; }
    void StartFade(int target) override;
    void SetOpaque() override;
    void ShowSavingMessage(int saveJobId) override;
    void RemoveInputBlocker() override;

    bool IsSaving() const { return mSaving; }
    int GetSaveJobId() const { return mSaveJobId; }
    int GetSavingElapsedMs() const { return mSavingElapsedMs; }
    kxCWindow* GetInputBlocker() const { return mInputBlocker; }

private:
    void CreateInputBlocker();
    void UpdateSavingMessage(int ms);
    void SetOverlayPercent(int percent);
    void ShowBusyAnimation(bool visible);

    int mFadeValue = kCovered;
    int mFadeTarget = kCovered;
    bool mFading = false;
    kxCTextBox* mTopScreenFade = nullptr;
    kxCTextBox* mSavingMessage = nullptr;
    kxCAnimatedPanel* mBusyAnimation = nullptr;
    kxCWindow* mInputBlocker = nullptr;
    int mHoldFrames = 0;
    bool mSaving = false;
    int mSaveJobId = 0;
    int mSavingElapsedMs = -1;
};

} // namespace TS50
