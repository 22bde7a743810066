/*
 * Runs the fade window. Each Update first advances the saving message. It then moves mFadeValue
 * toward mFadeTarget by the step's milliseconds, capped at kMaxStep, and mirrors the value on both
 * overlays as a percentage and, inversely, on the master volume. Once the value reaches its
 * target, mFading clears after any remaining hold frames. ShowSavingMessage turns on the message,
 * its modality, the busy animation and the blocker, and UpdateSavingMessage turns all four off
 * again.
 */
#include "game/play/kxCHOGScreenFade.h"

#include "game/framework/gui/kxCAnimatedPanel.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIPlatform.h"
#include "game/framework/kxISpriteBase.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <algorithm>

namespace TS50
{

namespace
{

// The saving overlay's blocker: modal and over the whole screen, so presses and releases stop
// at it while a save runs. Pointer moves go on to the windows under it, so the game's arrow keeps
// following the pointer; a move taken here would leave the arrow behind until the next one.
class kxCInputBlocker : public kxCWindow
{
public:
    kxCInputBlocker() : kxCWindow(true) {}
    bool OnMouseMove(const TVec2i& /*position*/) override { return false; }
};

} // namespace

kxCHOGScreenFade::kxCHOGScreenFade()
{
    // The fixed name lets other code find this window through the window manager.
    SetName(kxCWindowManager::kScreenFadeName);
    SetExcluded(true);
}

void kxCHOGScreenFade::SetUp()
{
    mTopScreenFade = dynamic_cast<kxCTextBox*>(FindByName("TopScreenFade"));
    // Its text is emptied; SetOverlayPercent drives only its fade alpha.
    if (mTopScreenFade)
        mTopScreenFade->SetText(TString());
    mSavingMessage = dynamic_cast<kxCTextBox*>(FindByName("SavingDataMessage"));
    if (mSavingMessage)
    {
        SetElementVisible(mSavingMessage, false);
        mSavingMessage->SetText(kxCPlatformCV::Instance()->GetSavingMessage());
    }
    mBusyAnimation = dynamic_cast<kxCAnimatedPanel*>(FindByName("BusyAnimation"));
    // The busy animation stays hidden until a save starts.
    ShowBusyAnimation(false);
}

void kxCHOGScreenFade::Update(int ms)
{
    UpdateSavingMessage(ms);
    if (mFadeValue == mFadeTarget)
    {
        // When the target is reached, IsFading turns false on the first step after the hold frames
        // are spent.
        if (mHoldFrames > 0)
            --mHoldFrames;
        else
            mFading = false;
    }
    else
    {
        // Negative times count as no movement. For example, from 400 toward 0, a 16 ms step below
        // kMaxStep gives 384, which is an overlay of 96 percent and a master volume of 0.04.
        const int step = std::min(std::max(ms, 0), kMaxStep);
        mFadeValue = mFadeValue < mFadeTarget ? std::min(mFadeValue + step, mFadeTarget)
                                              : std::max(mFadeValue - step, mFadeTarget);
        // The float result is truncated, so 383 gives 95 percent.
        SetOverlayPercent(static_cast<int>(mFadeValue / static_cast<float>(kCovered) * 100.0f));
        if (gAudioManager)
            gAudioManager->SetMasterVolume(1.0f - mFadeValue / static_cast<float>(kCovered));
    }
    kxCWindow::Update(ms);
}

void kxCHOGScreenFade::StartFade(int target)
{
    mFadeTarget = target;
    // Fading to the current value reports no fade at once.
    mFading = mFadeValue != target;
    mHoldFrames = 0;
}

void kxCHOGScreenFade::SetOpaque()
{
    mFadeValue = mFadeTarget = kCovered;
    // IsFading stays true until the next update finds the value already at its target.
    mFading = true;
    SetOverlayPercent(100);
    mHoldFrames = 0;
}

void kxCHOGScreenFade::ShowSavingMessage(int saveJobId)
{
    // Ignored without a message box or while a save is shown; the job id of an ignored call is
    // dropped.
    if (!mSavingMessage || mSaving)
        return;
    mSaveJobId = saveJobId;
    mSaving = true;
    mSavingElapsedMs = 0;
    SetElementVisible(mSavingMessage, true);
    mSavingMessage->SetModal(true);
    ShowBusyAnimation(true);
    CreateInputBlocker();
}

void kxCHOGScreenFade::RemoveInputBlocker()
{
    if (!mInputBlocker)
        return;
    // The pointer is dropped even when there is no window manager to close the window.
    if (gWindowManager)
        gWindowManager->CloseWindow(false, mInputBlocker);
    mInputBlocker = nullptr;
}

void kxCHOGScreenFade::CreateInputBlocker()
{
    // No second blocker is made while one exists.
    if (!gWindowManager || !gRootWindow || mInputBlocker)
        return;
    mInputBlocker = new kxCInputBlocker();
    mInputBlocker->SetName(kBlockerName);
    mInputBlocker->SetSize(kxCWindowManager::kGameWidth, kxCWindowManager::kGameHeight);
    // Centred and sized to the game area, on the fade window's layer.
    mInputBlocker->SetPosition(
        {kxCWindowManager::kGameWidth / 2, kxCWindowManager::kGameHeight / 2});
    mInputBlocker->SetLayer(GetLayer());
    mInputBlocker->SetExcluded(true);
    gRootWindow->AddChild(mInputBlocker);
}

void kxCHOGScreenFade::UpdateSavingMessage(int ms)
{
    if (!mSavingMessage || !mSaving)
        return;
    mSavingElapsedMs += ms;
    // Without a thread manager the job counts as finished.
    const bool finished = !gThreadManager || gThreadManager->IsFinished(mSaveJobId);
    // The elapsed time must pass the minimum strictly. With a minimum of 1000 ms, an update that
    // brings the total to exactly 1000 still shows the message, and the next one hides it.
    if (!finished || kxCPlatformCV::Instance()->GetSavingMinTime() >= mSavingElapsedMs)
        return;
    SetElementVisible(mSavingMessage, false);
    mSavingMessage->SetModal(false);
    // Clearing the flag lets the next ShowSavingMessage take effect.
    mSaving = false;
    mSavingElapsedMs = 0;
    ShowBusyAnimation(false);
    RemoveInputBlocker();
}

void kxCHOGScreenFade::SetOverlayPercent(int percent)
{
    SetFadeAlpha(percent);
    if (mTopScreenFade)
        mTopScreenFade->SetFadeAlpha(percent);
}

void kxCHOGScreenFade::ShowBusyAnimation(bool visible)
{
    if (mBusyAnimation)
        if (kxISpriteBase* sprite = mBusyAnimation->GetMainSprite())
            sprite->SetVisible(visible);
}

} // namespace TS50
