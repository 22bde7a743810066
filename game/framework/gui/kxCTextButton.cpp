/*
 * A button that draws a text sprite over its up, over and down images and can turn into a one-line
 * text entry field. Layout attributes load the images first, then size the text sprite from the up
 * image. In entry mode OnChar edits mEnteredText and sets mEdited, and Update then copies the text
 * into the sprite and runs the change action. Position calls place the text at the centre plus its
 * offsets before the base button moves.
 */
#include "game/framework/gui/kxCTextButton.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/TextSpriteDesc.h"
#include "game/framework/gui/fncButtonAction.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

namespace
{

// Character codes as OnChar receives them: ASCII backspace, carriage return and space. Codes below
// kBlank are treated as control keys.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kBlank = 32;

} // namespace

unsigned kxCTextButton::StaticTypeId()
{
    // The function-local static hashes the type name once, on the first call, and returns the same
    // id after that.
    static const unsigned id = HashString(kTypeName);
    return id;
}

kxCTextButton::kxCTextButton(kxCWindow* parent, bool modal) : kxCButton(parent, modal) {}

void kxCTextButton::LoadAttributes(kxCAttributeSet* attributes)
{
    LoadImages(mLayer, attributes->GetString("imageUp"), attributes->GetString("imageOver"),
               attributes->GetString("imageDown"));
    // This must run after LoadImages, because the sprite's box is sized from GetUpWidth and
    // GetUpHeight.
    CreateTextSprite(attributes->GetInt("lineSize", 0), attributes->GetInt("textXOff", 0),
                     attributes->GetInt("textYOff", 0), attributes->GetString("font"),
                     attributes->GetString("text"), mLayer,
                     ReadTextFormatting(attributes->GetString("textHFormatting")));
    ReadTopScreen(attributes);
    if (attributes->GetInt("topScreen", 0) != 0)
    {
        mTextSprite->SetTopScreen();
        // The depth is read as a percentage, so 50 becomes 0.5f.
        mTextSprite->SetStereoDepth(attributes->GetInt("stereoDepthPercent", 0) / 100.0f);
    }
    ReadShortcutKey(attributes);
    // Calls the window base directly rather than kxCButton's. Its SetPosition call reaches this
    // class's override, which places the text with offsets already stored, and "width" is read
    // only if the images left the width at 0.
    kxCWindow::LoadAttributes(attributes);
}

void kxCTextButton::CreateTextSprite(int fontSize, int xOffset, int yOffset, TString font,
                                     TString label, int layer, int formatting)
{
    mFontName = font;
    mFontSize = fontSize;
    // White, fully opaque text with no initial string, laid out in a box the size of the up image
    // at origin 0,0.
    const TextSpriteDesc desc(
        kxCPlatformCV::GetFont(font, fontSize), TString(), kxCPlatformCV::CreateColour(1, 1, 1, 1),
        0, 0, static_cast<int16_t>(GetUpWidth()), static_cast<int16_t>(GetUpHeight()), formatting);
    mTextSprite = kxCPlatformCV::CreateTextSprite(desc);
    // Goes through SetText, so outside entry mode the shortcut letter is marked and mShortcutKey
    // is updated.
    SetText(GetLabelText(label));
    // One layer above the button's images, so the text draws over them.
    mTextSprite->SetLayer(layer + 1);
    mTextXOffset = xOffset;
    mTextYOffset = yOffset;
}

void kxCTextButton::SetText(TString text)
{
    // Entered text is shown exactly as given, with no shortcut marking, and it replaces the
    // placeholder.
    if (mTextEntry)
    {
        mEnteredText = text;
        mPlaceholderShown = false;
    }
    else
        text = MarkShortcutLetter(text, &mShortcutKey);
    if (mTextSprite)
        mTextSprite->SetText(text);
}

void kxCTextButton::SetTextId(TString label)
{
    // Unlike SetText, this skips shortcut marking and ignores entry mode.
    if (mTextSprite)
        mTextSprite->SetText(GetLabelText(label));
}

TString kxCTextButton::GetText()
{
    return mTextSprite ? mTextSprite->GetText() : TString();
}

void kxCTextButton::BeginTextEntry(TString text, TString placeholder, int maxLength,
                                   fncButtonAction* changeAction)
{
    mChangeAction = changeAction;
    mPlaceholder = placeholder;
    mMaxLength = maxLength;
    mTextEntry = true;
    // An empty start shows the placeholder, and mEnteredText holds the placeholder until the first
    // key clears it.
    mPlaceholderShown = text.IsEmpty();
    mEnteredText = mPlaceholderShown ? placeholder : text;
    if (mTextSprite)
        mTextSprite->SetText(mEnteredText);
}

bool kxCTextButton::OnChar(int character)
{
    if (!mTextEntry)
        return false;
    // Keys count only while the top modal window (pending windows included) is this button or one
    // of its ancestors. A false return leaves the key for other handlers.
    kxCWindow* top = gWindowManager ? gWindowManager->GetTopModalWindow() : nullptr;
    if (!top || !IsDescendantOf(top))
        return false;
    if (mPlaceholderShown)
    {
        // The first key clears the placeholder, even one that is then refused.
        mEnteredText = TString();
        mPlaceholderShown = false;
        // The flag makes the next Update show the cleared text.
        mEdited = true;
    }
    if (character == kBackspace)
    {
        // Backspace on empty text is not consumed.
        if (mEnteredText.IsEmpty())
            return false;
        mEnteredText.Erase(mEnteredText.Length() - 1, 1);
        mEdited = true;
        return true;
    }
    if (character == kEnter)
    {
        // Enter runs the button's own click action and counts as handled even when there is none.
        if (mAction)
            mAction->Run();
        return true;
    }
    // Holds at most mMaxLength - 1 characters. With maxLength 16, the 16th key is refused once 15
    // are entered. With 0 or 1, every printable key is refused.
    if (character < kBlank || mEnteredText.Length() >= mMaxLength - 1)
        return false;
    if (character == kBlank && mEnteredText.IsEmpty())
        return true; // a name does not start with a blank
    mEnteredText += character;
    mEdited = true;
    PlaySoundEffect(kTypingSound);
    return true;
}

void kxCTextButton::Update(int ms)
{
    // Once an edit has happened, every update pushes the text through SetText and runs the change
    // action.
    if (mTextEntry && mEdited)
    {
        SetText(mEnteredText);
        if (mChangeAction)
            mChangeAction->Run();
    }
    kxCButton::Update(ms);
}

void kxCTextButton::SetEnabled(bool enabled)
{
    // A disabled button hides its label.
    if (mTextSprite)
        mTextSprite->SetVisible(enabled);
    kxCButton::SetEnabled(enabled);
}

void kxCTextButton::AddToScene()
{
    // The text is added after the base images and, in RemoveFromScene, removed before them, in
    // mirror order.
    kxCButton::AddToScene();
    if (mTextSprite)
        mTextSprite->AddToScene();
}

void kxCTextButton::RemoveFromScene()
{
    if (mTextSprite)
        mTextSprite->RemoveFromScene();
    kxCButton::RemoveFromScene();
}

void kxCTextButton::PlaceText(const TVec2i& centre)
{
    if (mTextSprite)
        mTextSprite->SetPosition({centre.x + mTextXOffset, centre.y + mTextYOffset});
}

void kxCTextButton::MoveTo(const TVec2i& position)
{
    PlaceText(position);
    kxCButton::MoveTo(position);
}

void kxCTextButton::SetPosition(const TVec2i& position)
{
    PlaceText(position);
    kxCButton::SetPosition(position);
}

} // namespace TS50
