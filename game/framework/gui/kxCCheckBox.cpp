/*
 * Builds a check box from four look images and a caption text sprite, and tracks a bool the caller
 * binds. LoadAttributes makes the sprites, and BindValue must come before the mouse and keys have
 * any effect. The mouse handlers capture one press via mPressed and show the over looks while
 * pressed. Toggle flips the bound value, runs the action and redraws, whether it comes from a
 * release over the box or from the shortcut key.
 */
#include "game/framework/gui/kxCCheckBox.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/platform/Log.h"

namespace TS50
{

unsigned kxCCheckBox::StaticTypeId()
{
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCCheckBox::kxCCheckBox(kxCWindow* parent, bool modal) : kxIWindowElement(parent, modal) {}

kxISpriteBase* kxCCheckBox::GetMainSprite()
{
    // Null when the looks failed to load.
    return mLooks[kOff].get();
}

void kxCCheckBox::LoadAttributes(kxCAttributeSet* attributes)
{
    // Loaded in index order, so the first empty name clears every look already made and stops the
    // loop.
    const char* const keys[] = {"imageOff", "imageOffOver", "imageOn", "imageOnOver"};
    for (int i = 0; i < 4; ++i)
    {
        const TString image = attributes->GetString(keys[i]);
        if (image.IsEmpty())
        {
            // Without all four looks the box would test hits on a missing sprite.
            DebugLog(TString::Format("Check box %s has no %s", attributes->GetString("name").CStr(),
                                     keys[i]));
            mLooks = {};
            break;
        }
        DebugLog(TString(i == 0 ? "Loading toggle texture: " : "Loading button texture: ") + image);
        mLooks[i] = kxCPlatformCV::CreateSprite();
        mLooks[i]->Load(image.CStr(), mLayer, true);
        // Only the off image sets the window size.
        if (i == 0)
            SetSize(static_cast<int>(mLooks[i]->GetWidth()),
                    static_cast<int>(mLooks[i]->GetHeight()));
    }

    const int formatting = ReadTextFormatting(attributes->GetString("textHFormatting"));
    // MarkShortcutLetter receives mShortcutKey's address along with the label text.
    const TString caption =
        MarkShortcutLetter(GetLabelText(attributes->GetString("text")), &mShortcutKey);
    // The caption is white, with a text box of 100 by 40 unless "textWidth" or "textHeight" is
    // given.
    const TextSpriteDesc desc(
        kxCPlatformCV::GetFont(attributes->GetString("font"), attributes->GetInt("lineSize", 0)),
        caption, kxCPlatformCV::CreateColour(1, 1, 1, 1), 0, 0,
        static_cast<int16_t>(attributes->GetInt("textWidth", 100)),
        static_cast<int16_t>(attributes->GetInt("textHeight", 40)), formatting);
    mTextSprite = kxCPlatformCV::CreateTextSprite(desc);
    // Layer mLayer + 1, one above the looks.
    mTextSprite->SetLayer(mLayer + 1);
    mTextXOffset = attributes->GetInt("textXOff", 0);
    mTextYOffset = attributes->GetInt("textYOff", 0);

    // The base attributes load last, so the sprites above used mLayer as it stood before this
    // call.
    kxCWindow::LoadAttributes(attributes);
}

void kxCCheckBox::BindValue(bool& value)
{
    // Only the address is kept, so the bool must outlive the binding.
    mValue = &value;
    ShowPlainLook();
}

void kxCCheckBox::Toggle()
{
    // The value flips before the action runs, so the action sees the new value.
    if (mValue)
        *mValue = !*mValue;
    if (mAction)
        mAction->Run();
    ShowPlainLook();
}

void kxCCheckBox::ShowPlainLook()
{
    const bool on = Value();
    // At rest, only off or on shows; the over looks stay hidden.
    const bool visible[] = {!on, false, on, false};
    for (int i = 0; i < 4; ++i)
        if (mLooks[i])
            mLooks[i]->SetVisible(visible[i]);
}

void kxCCheckBox::ShowPressedLook(bool hit)
{
    const bool on = Value();
    // Trace: pressed while off with the pointer on the box shows only off-over; dragging off it
    // shows off again.
    const bool visible[] = {!hit && !on, hit && !on, !hit && on, hit && on};
    for (int i = 0; i < 4; ++i)
        if (mLooks[i])
            mLooks[i]->SetVisible(visible[i]);
}

bool kxCCheckBox::HitTest(const TVec2i& position)
{
    // A missing on-over look is read as no looks at all. After LoadAttributes it exists only when
    // all four were loaded, which the loop below relies on when it dereferences each look.
    if (!mLooks[kOnOver])
        return false;
    for (const auto& look : mLooks)
        if (look->IsVisible())
            return look->HitTest(position, 1, true);
    // No look visible, for example before AddToScene: the on-over look answers.
    return mLooks[kOnOver]->HitTest(position, 1, true);
}

void kxCCheckBox::Place(const TVec2i& centre)
{
    for (const auto& look : mLooks)
        if (look)
            look->SetPosition(centre);
    if (mTextSprite)
        mTextSprite->SetPosition({centre.x + mTextXOffset, centre.y + mTextYOffset});
}

void kxCCheckBox::MoveTo(const TVec2i& position)
{
    Place(position);
    kxCWindow::MoveTo(position);
}

void kxCCheckBox::SetPosition(const TVec2i& position)
{
    Place(position);
    kxCWindow::SetPosition(position);
}

void kxCCheckBox::AddToScene()
{
    for (const auto& look : mLooks)
        if (look)
            look->AddToScene();
    // Visibility is set after the sprites join the scene.
    ShowPlainLook();
    kxCWindow::AddToScene();
    // The caption joins after the base window; on removal it leaves before the base.
    if (mTextSprite)
        mTextSprite->AddToScene();
}

void kxCCheckBox::RemoveFromScene()
{
    for (const auto& look : mLooks)
        if (look)
            look->RemoveFromScene();
    if (mTextSprite)
        mTextSprite->RemoveFromScene();
    kxCWindow::RemoveFromScene();
}

bool kxCCheckBox::OnMouseDown(const TVec2i& position)
{
    if (AskChildrenFrontFirst(this, &kxCWindow::OnMouseDown, position))
        return true;
    // Without a bound value the box ignores presses, after its children had their turn.
    if (!mValue || !HitTest(position))
        return false;
    // A selected radio button stays selected when pressed again.
    if (IsRadioButton() && *mValue)
        return false;
    mPressed = true;
    ShowPressedLook(true);
    return true;
}

bool kxCCheckBox::OnMouseMove(const TVec2i& position)
{
    if (!mPressed)
        return AskChildrenFrontFirst(this, &kxCWindow::OnMouseMove, position);
    ShowPressedLook(HitTest(position));
    return true;
}

bool kxCCheckBox::OnMouseUp(const TVec2i& position)
{
    if (!mPressed)
        return AskChildrenFrontFirst(this, &kxCWindow::OnMouseUp, position);
    // Only a release over the box toggles. The plain look is redrawn either way, which covers a
    // release elsewhere.
    if (HitTest(position))
        Toggle();
    ShowPlainLook();
    mPressed = false;
    return true;
}

bool kxCCheckBox::OnKeyDown(int keyCode)
{
    // Unlike a button, the shortcut works only when the box is inside the top modal window; with
    // no modal window it is ignored.
    kxCWindow* top = gWindowManager ? gWindowManager->GetTopModalWindow() : nullptr;
    if (!top || !IsDescendantOf(top) || !mValue)
        return false;
    if (mShortcutKey == 0 || (keyCode & 0xFF) != mShortcutKey)
        return false;
    Toggle();
    return true;
}

} // namespace TS50
