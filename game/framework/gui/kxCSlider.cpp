/*
 * Builds a slider from five sprites (bar, two end caps, knob, active knob) and a caption, and maps
 * the knob's x within the bar to the bound float. Place lays everything out around a centre point
 * and recomputes the knob from the value. The mouse handlers run a drag: OnMouseDown on the knob
 * records the start, and OnMouseMove and OnMouseUp call DragTo, which clamps the knob to the bar
 * and writes the value. Until SetValue binds a float, the knob is never grabbed.
 */
#include "game/framework/gui/kxCSlider.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <algorithm>

namespace TS50
{

namespace
{

constexpr int kCaptionWidth = 240;
constexpr int kCaptionHeight = 40;

std::shared_ptr<kxISprite> LoadSprite(const TString& image, int layer, bool hitMap)
{
    std::shared_ptr<kxISprite> sprite = kxCPlatformCV::CreateSprite();
    sprite->Load(image.CStr(), layer, hitMap);
    return sprite;
}

} // namespace

unsigned kxCSlider::StaticTypeId()
{
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCSlider::kxCSlider(kxCWindow* parent, bool modal) : kxIWindowElement(parent, modal) {}

kxISpriteBase* kxCSlider::GetMainSprite()
{
    return mBar.get();
}

void kxCSlider::LoadAttributes(kxCAttributeSet* attributes)
{
    // A nonzero layout width stretches the bar sprite to that width; zero keeps the bar image's
    // own width.
    mBarWidth = attributes->GetInt("width", 0);
    mBar = LoadSprite(attributes->GetString("imageBarMid"), mLayer, false);
    if (mBarWidth != 0)
        mBar->SetWidth(mBarWidth);
    else
        mBarWidth = static_cast<int>(mBar->GetWidth());
    mLeftCap = LoadSprite(attributes->GetString("imageBarLeft"), mLayer, false);
    mRightCap = LoadSprite(attributes->GetString("imageBarRight"), mLayer, false);
    // Both knobs sit one layer above the bar and load with hit maps, since OnMouseDown hit-tests
    // the knob.
    mKnob = LoadSprite(attributes->GetString("imageKnob"), mLayer + 1, true);
    mActiveKnob = LoadSprite(attributes->GetString("imageKnobActive"), mLayer + 1, true);

    const int formatting = ReadTextFormatting(attributes->GetString("textHFormatting"));
    int width = kCaptionWidth;
    int height = kCaptionHeight;
    // The caption box starts at 240 by 40, and ScaleCoordinate then converts each side.
    kxCPlatformCV::Instance()->ScaleCoordinate(width);
    kxCPlatformCV::Instance()->ScaleCoordinate(height);
    const TextSpriteDesc desc(
        kxCPlatformCV::GetFont(attributes->GetString("font"), attributes->GetInt("lineSize", 0)),
        GetLabelText(attributes->GetString("text")), kxCPlatformCV::CreateColour(1, 1, 1, 1), 0, 0,
        static_cast<int16_t>(width), static_cast<int16_t>(height), formatting);
    mTextSprite = kxCPlatformCV::CreateTextSprite(desc);
    mTextSprite->SetLayer(mLayer + 1);
    mTextXOffset = attributes->GetInt("textXOff", 0);
    mTextYOffset = attributes->GetInt("textYOff", 0);

    kxCWindow::LoadAttributes(attributes);
}

void kxCSlider::SetValue(float& value)
{
    mValue = &value;
    // With mBarLeft 100, mBarWidth 200 and value 0.25, the knob lands at 150; the cast drops
    // fractional pixels.
    mKnobX = mBarLeft + static_cast<int>(mBarWidth * value);
    PlaceKnob(false);
}

void kxCSlider::PlaceKnob(bool active)
{
    // Both knobs always share a position, and only one of them is visible at a time.
    for (const auto& knob : {mKnob, mActiveKnob})
        if (knob)
            knob->SetPosition({mKnobX, mKnobY});
    if (mKnob)
        mKnob->SetVisible(!active);
    if (mActiveKnob)
        mActiveKnob->SetVisible(active);
}

void kxCSlider::Place(const TVec2i& centre)
{
    // With centre x 400 and width 200, mBarLeft is 300, and each cap is offset by half its own
    // width past the bar's end at 300 or 500.
    const int halfBar = mBarWidth / 2;
    mBarLeft = centre.x - halfBar;
    mKnobY = centre.y;
    if (mBar)
        mBar->SetPosition(centre);
    if (mLeftCap)
        mLeftCap->SetPosition(
            {centre.x - halfBar - static_cast<int>(mLeftCap->GetWidth()) / 2, centre.y});
    if (mRightCap)
        mRightCap->SetPosition(
            {centre.x + halfBar + static_cast<int>(mRightCap->GetWidth()) / 2, centre.y});
    if (mTextSprite)
        mTextSprite->SetPosition({centre.x + mTextXOffset, centre.y + mTextYOffset});
    // Recomputing through SetValue moves the knob with the bar, because mKnobX is an absolute x.
    if (mValue)
        SetValue(*mValue);
}

void kxCSlider::MoveTo(const TVec2i& position)
{
    Place(position);
    kxCWindow::MoveTo(position);
}

void kxCSlider::SetPosition(const TVec2i& position)
{
    Place(position);
    kxCWindow::SetPosition(position);
}

void kxCSlider::AddToScene()
{
    for (const auto& sprite : {mBar, mLeftCap, mRightCap, mKnob, mActiveKnob})
        if (sprite)
            sprite->AddToScene();
    // Once every sprite is in the scene, the active knob is hidden so that the plain one shows.
    if (mActiveKnob)
        mActiveKnob->SetVisible(false);
    kxCWindow::AddToScene();
    if (mTextSprite)
        mTextSprite->AddToScene();
}

void kxCSlider::RemoveFromScene()
{
    for (const auto& sprite : {mBar, mLeftCap, mRightCap, mKnob, mActiveKnob})
        if (sprite)
            sprite->RemoveFromScene();
    if (mTextSprite)
        mTextSprite->RemoveFromScene();
    kxCWindow::RemoveFromScene();
}

// The knob follows the mouse within the bar; the bound float says where it is. A bar of
// width 0 has one place only, the value 0.
void kxCSlider::DragTo(int x)
{
    // The knob moves relative to where the drag started, so grabbing it off-centre does not make
    // it jump. With a knob start of 150, a press at 160 and the mouse at 190, the knob goes to
    // 180; on a bar from 100 to 300 that writes 0.4.
    mKnobX = std::clamp(mKnobStartX + (x - mDragStartX), mBarLeft, mBarLeft + mBarWidth);
    *mValue = mBarWidth > 0 ? static_cast<float>(mKnobX - mBarLeft) / mBarWidth : 0.0f;
    PlaceKnob(true);
}

bool kxCSlider::OnMouseDown(const TVec2i& position)
{
    // Children get the first chance at a press; only a press they leave unclaimed can grab the
    // knob.
    if (AskChildrenFrontFirst(this, &kxCWindow::OnMouseDown, position))
        return true;
    if (!mValue || !mKnob || !mKnob->HitTest(position, 1, true))
        return false;
    mDragging = true;
    mDragStartX = position.x;
    mKnobStartX = mKnobX;
    PlaceKnob(true);
    return true;
}

bool kxCSlider::OnMouseMove(const TVec2i& position)
{
    // Without a drag, moves and releases go to the children as usual.
    if (!mDragging)
        return AskChildrenFrontFirst(this, &kxCWindow::OnMouseMove, position);
    DragTo(position.x);
    return true;
}

bool kxCSlider::OnMouseUp(const TVec2i& position)
{
    if (!mDragging)
        return AskChildrenFrontFirst(this, &kxCWindow::OnMouseUp, position);
    DragTo(position.x);
    // The release shows the plain knob again before the action runs, and mDragging clears only
    // after the action.
    PlaceKnob(false);
    if (mAction)
        mAction->Run();
    mDragging = false;
    return true;
}

} // namespace TS50
