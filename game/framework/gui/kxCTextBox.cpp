/*
 * Shows one text sprite, sized by the layout's width and height, built from a font cache lookup
 * and either a string-table label or plain text. Scene and position calls reach the text sprite
 * and kxCWindow. The top-screen settings are applied after kxCWindow::LoadAttributes, and also to
 * a fade overlay when there is one.
 */
#include "game/framework/gui/kxCTextBox.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <algorithm>
#include <utility>

namespace TS50
{

unsigned kxCTextBox::StaticTypeId()
{
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCTextBox::kxCTextBox(kxCWindow* parent, bool modal) : kxIWindowElement(parent, modal) {}

kxISpriteBase* kxCTextBox::GetMainSprite()
{
    return mTextSprite.get();
}

void kxCTextBox::LoadAttributes(kxCAttributeSet* attributes)
{
    // The size is set before the sprite is built, because CreateTextSprite reads mWidth and
    // mHeight into the sprite's box.
    SetSize(attributes->GetInt("width", 0), attributes->GetInt("height", 0));
    CreateTextSprite(attributes->GetInt("lineSize", 0), attributes->GetString("font"),
                     attributes->GetString("text"), mLayer,
                     ReadTextFormatting(attributes->GetString("textHFormatting")));
    kxCWindow::LoadAttributes(attributes);
    // Only a top-screen box goes on to set stereo depth.
    if (attributes->GetInt("topScreen", 0) == 0)
        return;
    mTextSprite->SetTopScreen();
    mTextSprite->SetStereoDepth(attributes->GetInt("stereoDepthPercent", 0) / 100.0f);
    if (mHasFadeOverlay && mFadeOverlay)
    {
        mFadeOverlay->SetTopScreen();
        // The overlay's depth is the text's depth plus 0.1, capped at 1: text at 0.3 puts it at
        // 0.4, text at 0.95 at 1.0.
        mFadeOverlay->SetStereoDepth(std::min(1.0f, mTextSprite->GetStereoDepth() + 0.1f));
    }
}

void kxCTextBox::CreateTextSprite(int fontSize, TString font, TString text, int layer,
                                  int formatting, bool plainText)
{
    mFontName = font;
    mFontSize = fontSize;
    mLayer = layer;
    // The text is white, and its box is the window's current position and size, each narrowed to
    // int16_t.
    const TextSpriteDesc desc(
        kxCPlatformCV::GetFont(font, fontSize), plainText ? text : GetLabelText(text),
        kxCPlatformCV::CreateColour(1, 1, 1, 1), static_cast<int16_t>(mPosition.x),
        static_cast<int16_t>(mPosition.y), static_cast<int16_t>(mWidth),
        static_cast<int16_t>(mHeight), formatting);
    mTextSprite = kxCPlatformCV::CreateTextSprite(desc);
    mTextSprite->SetLayer(layer);
}

void kxCTextBox::SetText(TString text)
{
    // Text set before the sprite exists is dropped.
    if (mTextSprite)
        mTextSprite->SetText(text);
}

void kxCTextBox::SetTextId(TString label)
{
    // The label is looked up in the string table here, while SetText shows its text as given.
    SetText(GetLabelText(label));
}

void kxCTextBox::SetTextColour(std::shared_ptr<kxIColour> colour)
{
    if (mTextSprite)
        mTextSprite->SetColour(std::move(colour));
}

void kxCTextBox::AddToScene()
{
    // The text sprite joins the scene after the window's own additions and leaves before them in
    // RemoveFromScene.
    kxCWindow::AddToScene();
    if (mTextSprite)
        mTextSprite->AddToScene();
}

void kxCTextBox::RemoveFromScene()
{
    if (mTextSprite)
        mTextSprite->RemoveFromScene();
    kxCWindow::RemoveFromScene();
}

void kxCTextBox::MoveTo(const TVec2i& position)
{
    if (mTextSprite)
        mTextSprite->SetPosition(position);
    kxCWindow::MoveTo(position);
}

void kxCTextBox::SetPosition(const TVec2i& position)
{
    if (mTextSprite)
        mTextSprite->SetPosition(position);
    kxCWindow::SetPosition(position);
}

} // namespace TS50
