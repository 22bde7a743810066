/*
 * Runs an image button from attribute loading to its delayed click. LoadImages makes up to three
 * look sprites, and ShowLook keeps at most one of them visible. The mouse handlers ask child
 * windows first, then use mPressed to capture one press until release. Click and Update together
 * carry out the countdown that the header describes. AskChildrenFrontFirst is shared with other
 * window elements for the same front-to-back child routing.
 */
#include "game/framework/gui/kxCButton.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/platform/Log.h"

namespace TS50
{

namespace
{

// Compared with the top modal window's name in OnKeyDown.
constexpr const char* kLevelWindowName = "kxCHOGGameLevel";
// Bit 7 of the milliseconds left picks the flashing look of a click.
constexpr int kFlashBit = 0x80;

} // namespace

bool AskChildrenFrontFirst(kxCWindow* window, bool (kxCWindow::*handler)(const TVec2i&),
                           const TVec2i& position)
{
    const std::vector<kxCWindow*>& children = window->GetChildren();
    // Counts down from the last child, so 3 children are asked as 2, 1, 0. A handler that removes
    // children can leave i past the end, and the size check then skips that index.
    for (size_t i = children.size(); i-- > 0;)
        if (i < children.size() && (children[i]->*handler)(position))
            return true;
    return false;
}

unsigned kxCButton::StaticTypeId()
{
    // The hash is computed once, on the first call, and reused after that.
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCButton::kxCButton(kxCWindow* parent, bool modal) : kxIWindowElement(parent, modal) {}

kxISpriteBase* kxCButton::GetMainSprite()
{
    // Null when no "imageUp" was given.
    return mLooks[kLookUp].get();
}

void kxCButton::LoadAttributes(kxCAttributeSet* attributes)
{
    // The base attributes load first, so the size it sets wins over the image size in LoadImages,
    // and mLayer is already loaded.
    kxCWindow::LoadAttributes(attributes);
    LoadImages(mLayer, attributes->GetString("imageUp"), attributes->GetString("imageOver"),
               attributes->GetString("imageDown"));
    // Runs after LoadImages, because it changes only the looks that were created.
    ReadTopScreen(attributes);
    ReadShortcutKey(attributes);
}

void kxCButton::ReadShortcutKey(kxCAttributeSet* attributes)
{
    const TString key = attributes->GetString("shortcutKey");
    // Any other length, or a character of 0x100 or above, leaves mShortcutKey as it was, 0 meaning
    // no shortcut.
    if (key.Length() == 1 && key.CharAt(0) < 0x100)
        mShortcutKey = static_cast<unsigned char>(key.CharAt(0));
}

void kxCButton::ReadTopScreen(kxCAttributeSet* attributes)
{
    if (attributes->GetInt("topScreen", 0) == 0)
        return;
    // For example, 25 percent gives a depth of 0.25.
    const float depth = attributes->GetInt("stereoDepthPercent", 0) / 100.0f;
    for (const auto& look : mLooks)
        if (look)
        {
            look->SetTopScreen();
            look->SetStereoDepth(depth);
        }
}

void kxCButton::LoadImages(int layer, TString up, TString over, TString down)
{
    mImageNames = {up, over, down};
    for (int i = 0; i < 3; ++i)
    {
        // A slot with an empty name keeps whatever sprite it already held.
        if (mImageNames[i].IsEmpty())
            continue;
        DebugLog(TString("Loading button texture: ") + mImageNames[i]);
        mLooks[i] = kxCPlatformCV::CreateSprite();
        mLooks[i]->Load(mImageNames[i].CStr(), layer, true);
        // The first image loaded sets the window size, but only while the window still has no
        // width.
        if (mWidth == 0)
            SetSize(static_cast<int>(mLooks[i]->GetWidth()),
                    static_cast<int>(mLooks[i]->GetHeight()));
    }
}

int kxCButton::GetUpWidth() const
{
    return mLooks[kLookUp] ? static_cast<int>(mLooks[kLookUp]->GetWidth()) : 0;
}

int kxCButton::GetUpHeight() const
{
    return mLooks[kLookUp] ? static_cast<int>(mLooks[kLookUp]->GetHeight()) : 0;
}

void kxCButton::SetEnabled(bool enabled)
{
    // Disabling asks for look 3, which no sprite has, and mEnabled is false, so all looks hide.
    mEnabled = enabled;
    ShowLook(enabled ? kLookUp : kLookNone);
}

void kxCButton::ShowLook(int look)
{
    // A selectable button (a profile slot) shows its over image at rest and its up image
    // while pressed, unless it is the selected one, which always shows its up image.
    if (mSelectable)
    {
        // Trace for an unselected slot: ShowLook(kLookUp) shows look 1 and ShowLook(kLookOver)
        // shows look 0. Down and none pass through unchanged.
        if (mSelected)
            look = kLookUp;
        else if (look == kLookUp)
            look = kLookOver;
        else if (look == kLookOver)
            look = kLookUp;
    }
    // kLookNone or a disabled button leaves every look hidden.
    for (int i = 0; i < 3; ++i)
        if (mLooks[i])
            mLooks[i]->SetVisible(i == look && mEnabled);
}

bool kxCButton::HitTestLook(const TVec2i& point)
{
    // Only the first existing look is tested, because the loop returns on it. It is made visible
    // just for the test and then set back to its earlier visibility.
    for (const auto& look : mLooks)
    {
        if (!look)
            continue;
        const bool wasVisible = look->IsVisible();
        look->SetVisible(true);
        const bool hit = look->HitTest(point, 1, false);
        look->SetVisible(wasVisible);
        return hit;
    }
    return false;
}

void kxCButton::Click()
{
    ShowLook(kLookDown);
    if (gWindowManager)
        gWindowManager->SetInputLocked(true);
    // Update counts this down. A delay of 1 skips the sound and reaches zero on the next update.
    mClickCountdown = mClickDelay;
    if (mClickDelay > 1)
        PlaySoundEffect(kClickSound);
}

void kxCButton::Update(int ms)
{
    if (mClickCountdown <= 0)
        return;
    // Trace with delay 200 and 16 ms steps: at 184 bit 0x80 is set, so the down look shows; at 120
    // it is clear, so the over look shows.
    mClickCountdown -= ms;
    if (mClickCountdown > 0)
    {
        ShowLook((mClickCountdown & kFlashBit) ? kLookDown : kLookOver);
        return;
    }
    // Clamped to 0 so later updates return early. Input is unlocked and the up look shown before
    // the action runs.
    mClickCountdown = 0;
    if (gWindowManager)
        gWindowManager->SetInputLocked(false);
    ShowLook(kLookUp);
    if (mAction)
        mAction->Run();
}

void kxCButton::AddToScene()
{
    for (const auto& look : mLooks)
        if (look)
            look->AddToScene();
    // Restores the look visibility after the sprites join the scene.
    ShowLook(kLookUp);
    kxCWindow::AddToScene();
}

void kxCButton::RemoveFromScene()
{
    for (const auto& look : mLooks)
        if (look)
            look->RemoveFromScene();
    kxCWindow::RemoveFromScene();
}

void kxCButton::MoveLooks(const TVec2i& position)
{
    for (const auto& look : mLooks)
        if (look)
            look->SetPosition(position);
}

void kxCButton::MoveTo(const TVec2i& position)
{
    MoveLooks(position);
    kxCWindow::MoveTo(position);
}

void kxCButton::SetPosition(const TVec2i& position)
{
    MoveLooks(position);
    kxCWindow::SetPosition(position);
}

bool kxCButton::OnMouseDown(const TVec2i& position)
{
    // A disabled button, or one without an up look, passes the press on without asking its
    // children.
    if (!mEnabled || !mLooks[kLookUp])
        return false;
    if (AskChildrenFrontFirst(this, &kxCWindow::OnMouseDown, position))
        return true;
    if (!HitTestLook(position))
        return false;
    // From here on, moves and the release go to this button wherever the pointer is, until
    // OnMouseUp.
    mPressed = true;
    ShowLook(kLookOver);
    return true;
}

bool kxCButton::OnMouseMove(const TVec2i& position)
{
    if (!mPressed)
        return AskChildrenFrontFirst(this, &kxCWindow::OnMouseMove, position);
    ShowLook(HitTestLook(position) ? kLookOver : kLookUp);
    return true;
}

bool kxCButton::OnMouseUp(const TVec2i& position)
{
    if (!mPressed)
        return AskChildrenFrontFirst(this, &kxCWindow::OnMouseUp, position);
    // Only a release over the look clicks; a release elsewhere cancels the press.
    if (HitTestLook(position))
        Click();
    else
        ShowLook(kLookUp);
    mPressed = false;
    return true;
}

bool kxCButton::OnKeyDown(int keyCode)
{
    // Only the key code's low byte is compared. A key press during a running countdown is refused,
    // so it cannot restart the click.
    if (!mEnabled || mShortcutKey == 0 || (keyCode & 0xFF) != mShortcutKey || mClickCountdown > 0)
        return false;
    kxCWindow* top = gWindowManager ? gWindowManager->GetTopModalWindow() : nullptr;
    // Accepted when no modal window is above the root, when the level window is on top, or when
    // the top modal window contains this button.
    const bool accepted = top == gRootWindow || (top && top->GetName() == kLevelWindowName) ||
                          (top && IsDescendantOf(top));
    if (!accepted)
        return false;
    Click();
    return true;
}

} // namespace TS50
