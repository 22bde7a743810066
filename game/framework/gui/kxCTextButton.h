#pragma once

// An image button with a text label over it ("TextButton"). It also serves as a one-line
// text entry field once BeginTextEntry is called (the new player's name): typed characters
// are offered to it by the key input handler while its menu is the top modal window.

#include "game/framework/gui/kxCButton.h"

namespace TS50
{

class kxITextSprite;

class kxCTextButton : public kxCButton
{
public:
    static constexpr const char* kTypeName = "TextButton";
    static constexpr const char* kTypingSound = "audio/sfx/click.ogg";
    static unsigned StaticTypeId();

    kxCTextButton(kxCWindow* parent, bool modal);

    unsigned GetTypeId() override { return StaticTypeId(); }
    void GetTypeName(std::string& out) override { out = kTypeName; }
    void SetEnabled(bool enabled) override;

    void LoadAttributes(kxCAttributeSet* attributes) override;
    void Update(int ms) override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void MoveTo(const TVec2i& position) override;
    void SetPosition(const TVec2i& position) override;
    bool OnChar(int character) override;

    void CreateTextSprite(int fontSize, int xOffset, int yOffset, TString font, TString label,
                          int layer, int formatting);
    // In text-entry mode the entered text; otherwise a leading "&" marks the shortcut letter.
    void SetText(TString text);
    // The label's text exactly as the table gives it.
    void SetTextId(TString label);
    TString GetText();
    // From now on the button is an entry field of at most maxLength - 1 characters showing
    // placeholder while nothing was typed; changeAction runs on every update after an edit.
    void BeginTextEntry(TString text, TString placeholder, int maxLength,
                        fncButtonAction* changeAction);

    bool IsTextEntry() const { return mTextEntry; }
    const TString& GetEnteredText() const { return mEnteredText; }
    bool IsPlaceholderShown() const { return mPlaceholderShown; }
    const std::shared_ptr<kxITextSprite>& GetTextSprite() const { return mTextSprite; }

protected:
    void PlaceText(const TVec2i& centre);

    std::shared_ptr<kxITextSprite> mTextSprite;
    TString mFontName;
    int mFontSize = 0;
    bool mTextEntry = false;
    int mMaxLength = 0;
    TString mEnteredText;
    TString mPlaceholder;
    bool mPlaceholderShown = false;
    bool mEdited = false;
    int mTextXOffset = 0;
    int mTextYOffset = 0;
    fncButtonAction* mChangeAction = nullptr;
};

} // namespace TS50
