/*
 * Runs the new-player form. SetUp binds the buttons and starts text entry in the name field. The
 * text-changed and enter-name actions copy the field into mEnteredName, clipped to kMaxNameLength,
 * and enable OK once it is non-empty; OK finds the open menu by name and calls CreateProfile.
 * Update blinks a text cursor once typing has begun and fills the name-in-use box that a failed
 * CreateProfile loaded. mCursorBlinkMs doubles as a flag: 0 means no typing yet, and any other
 * value is the time within the blink period.
 */
#include "game/play/kxCHOGNewPlayerMenu.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCRadioButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCTextButton.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIPlatform.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCHOGChoosePlayerMenu.h"
#include "game/play/kxCHOGInfoBoxMenu.h"

namespace TS50
{

namespace
{

constexpr const char* kTextField = "NewPlayerTextField";
constexpr const char* kPlaceholder = "pleaseenteraname";
constexpr int kBlinkPeriodMs = 256;

kxCTextButton* TextField(kxCWindow* menu)
{
    return FindControl<kxCTextButton>(menu, kTextField);
}

// The first characters of text, at most count of them.
TString Clipped(const TString& text, int count)
{
    // A 15-character text with count 12 loses its last 3 characters; shorter text comes back as it
    // is.
    TString clipped = text;
    if (clipped.Length() > count)
        clipped.Erase(count, clipped.Length() - count);
    return clipped;
}

} // namespace

void kxCHOGNewPlayerMenu::SetUp()
{
    mEnteredName = TString();
    auto* ok = FindControl<kxCButton>(this, "NewPlayerOkButton");
    if (ok)
    {
        ok->SetAction(&mOkAction);
        // OK starts disabled because the name was just cleared.
        ok->SetEnabled(false);
    }
    if (auto* cancel = FindControl<kxCButton>(this, "NewPlayerCancelButton"))
    {
        cancel->SetAction(&mCancelAction);
        // Cancel works only while the choice-of-player menu is open; otherwise OK moves to the
        // midpoint, so OK at x 300 with cancel at x 500 goes to x 400 at its own height.
        const bool canCancel =
            gWindowManager && gWindowManager->FindWindow(kxCHOGChoosePlayerMenu::kWindowName);
        cancel->SetEnabled(canCancel);
        // The first player cannot cancel: OK alone stands in the middle of the pair's place
        // rather than off to one side of an empty one.
        if (!canCancel && ok)
            ok->MoveTo(
                TVec2i((ok->GetPosition().x + cancel->GetPosition().x) / 2, ok->GetPosition().y));
    }
    BindAction(this, "NewPlayerRadioCasual", &mDoNothingAction);
    BindAction(this, "NewPlayerRadioChallenge", &mDoNothingAction);
    if (kxCTextButton* field = TextField(this))
    {
        field->SetAction(&mEnterNameAction);
        // The field holds one character less than the length it is given.
        field->BeginTextEntry(mEnteredName, GetLabelText(kPlaceholder), kMaxNameLength + 1,
                              &mTextChangedAction);
    }
}

void kxCHOGNewPlayerMenu::Update(int ms)
{
    if (mNameInUse)
    {
        kxCHOGInfoBoxMenu::SetTexts(TString(), GetLabelText("nameinuse"));
        mNameInUse = false;
    }
    if (mCursorBlinkMs != 0)
    {
        mCursorBlinkMs += ms;
        // The count runs from 1 to 255 and wraps back to 1, never to 0, which would stop the
        // blinking: 250 plus a 10 ms step gives 1.
        if (mCursorBlinkMs > kBlinkPeriodMs - 1)
            mCursorBlinkMs = 1;
        if (auto* cursor = FindControl<kxCTextBox>(this, "NewPlayerCursor"))
        {
            kxCTextButton* field = TextField(this);
            // The cursor shows for the first half of the period (below 128) and sits half the text
            // width plus 5 to the right of the field's position.
            if (mCursorBlinkMs < kBlinkPeriodMs / 2 && field)
            {
                cursor->SetText("|");
                SetElementVisible(cursor, true);
                const int textWidth =
                    field->GetTextSprite() ? field->GetTextSprite()->GetTextWidth() : 0;
                cursor->MoveTo(
                    TVec2i(field->GetPosition().x + textWidth / 2 + 5, field->GetPosition().y));
            }
            else
                SetElementVisible(cursor, false);
        }
    }
    kxCWindow::Update(ms);
}

void kxCHOGNewPlayerMenu::CreateProfile()
{
    auto* casual = FindControl<kxCRadioButton>(this, "NewPlayerRadioCasual");
    // A missing radio button counts as casual mode.
    const bool casualMode = !casual || casual->GetValue();
    if (gProfileManager && gProfileManager->NewProfile(mEnteredName, casualMode))
    {
        kxCPlatformCV::Instance()->SetFullscreen(gFullScreen);
        // With it go the choice of player and this menu.
        CloseWindowNamed(kxCGame::kMainMenuName);
        kxCHOGCore::Instance()->StartNewGame();
        return;
    }
    // The flag is raised only if the box actually loaded; Update fills the box in the next step.
    if (gWindowManager && gWindowManager->LoadLayout(kxCHOGInfoBoxMenu::kLayout, true, this))
        mNameInUse = true;
}

void kxCHOGNewPlayerMenu::RefreshOkButton()
{
    if (auto* ok = FindControl<kxCButton>(this, "NewPlayerOkButton"))
        ok->SetEnabled(!mEnteredName.IsEmpty());
}

void kxCHOGNewPlayerMenu::fndNewPlayerEnterNameAction::Run()
{
    kxCTextButton* field = TextField(menu);
    if (!field)
        return;
    kxIPlatform* platform = kxCPlatformCV::Instance();
    // With a keyboard, only the first click does anything: it starts the blink and empties the
    // field.
    if (platform->HasKeyboard())
    {
        if (menu->mCursorBlinkMs == 0)
        {
            menu->mCursorBlinkMs = 1;
            field->SetText(TString());
        }
        return;
    }
    // Without one, the platform is asked for a name, given the prompt text, the current name and
    // the length limit. Its answer is clipped again, and an empty answer puts the prompt back in
    // the field.
    const TString answer = platform->GetDefaultPlayerName(GetLabelText(kPlaceholder),
                                                          menu->mEnteredName, kMaxNameLength);
    menu->mEnteredName = Clipped(answer, kMaxNameLength);
    if (menu->mEnteredName.IsEmpty())
        field->SetTextId(kPlaceholder);
    else
        field->SetText(menu->mEnteredName);
    menu->RefreshOkButton();
}

void kxCHOGNewPlayerMenu::fncNewPlayerTextChangedAction::Run()
{
    if (kxCTextButton* field = TextField(menu))
        menu->mEnteredName = Clipped(field->GetText(), kMaxNameLength);
    // Typing also starts the cursor if the field was not clicked first.
    if (menu->mCursorBlinkMs == 0)
        menu->mCursorBlinkMs = 1;
    menu->RefreshOkButton();
}

void kxCHOGNewPlayerMenu::fncNewPlayerCancelAction::Run()
{
    CloseWindowNamed(kWindowName);
}

void kxCHOGNewPlayerMenu::fncNewPlayerOkAction::Run()
{
    // The menu is found by window name; with no such window open nothing happens.
    if (auto* menu = dynamic_cast<kxCHOGNewPlayerMenu*>(
            gWindowManager ? gWindowManager->FindWindow(kWindowName) : nullptr))
        menu->CreateProfile();
}

} // namespace TS50
