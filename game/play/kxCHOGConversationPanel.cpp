#include "game/play/kxCHOGConversationPanel.h"

#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxCGame.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/DialoguePanels.h"
#include "game/play/MenuControls.h"

namespace TS50
{

namespace
{

void SetLevelPaused(bool paused)
{
    if (!gWindowManager)
        return;
    if (auto* level =
            dynamic_cast<kxCHOGGameLevel*>(gWindowManager->FindWindow(kxCGame::kLevelWindowName)))
        level->SetPaused(paused);
}

} // namespace

kxCHOGConversationPanel::kxCHOGConversationPanel()
{
    mNextAction.panel = this;
    SetLevelPaused(true);
}

kxCHOGConversationPanel::~kxCHOGConversationPanel()
{
    SetLevelPaused(false);
}

void kxCHOGConversationPanel::SetUp()
{
    BindAction(this, kDoneButtonName, &mNextAction);
}

// The button moves on its own panel: with two conversations open, the one on top is the one
// the player clicked, though the first of that name found is the one below.
void kxCHOGConversationPanel::fncConversationNextAction::Run()
{
    if (panel)
        panel->NextMessage();
}

TString kxCHOGConversationPanel::GetMessageText(const TString& id, int character, int message)
{
    if (!gStringTable)
        return GetMissingStringMarker();
    return gStringTable->GetString(TString::Format("%sc%dm%d", id.CStr(), character, message));
}

bool kxCHOGConversationPanel::ConversationExists(const TString& id)
{
    const TString missing = GetMissingStringMarker();
    for (int character = 1; character <= kMaxCharacters; ++character)
        if (GetMessageText(id, character, 1) != missing)
            return true;
    return false;
}

void kxCHOGConversationPanel::NextMessage()
{
    auto* text = FindControl<kxCTextBox>(this, "ConvTxt");
    if (!text)
        return;
    ++mMessage;
    const TString missing = GetMissingStringMarker();
    TString message = GetMessageText(mConversationId, mCharacter, mMessage);
    // The search starts at the last speaker, so one character saying several messages in a
    // row costs one look-up each.
    const int start = mCharacter;
    while (message == missing)
    {
        mCharacter = mCharacter == kMaxCharacters ? 1 : mCharacter + 1;
        if (mCharacter == start)
        {
            if (gWindowManager)
                gWindowManager->CloseWindow(false, this);
            if (!kxCPlatformCV::Instance()->IsTouchInput())
                ShowGameCursor(true);
            return;
        }
        message = GetMessageText(mConversationId, mCharacter, mMessage);
    }
    text->SetText(message);
    ShowMugShot();
}

void kxCHOGConversationPanel::ShowMugShot()
{
    if (auto* portrait = FindControl<kxCPanel>(this, "MugShot"))
        portrait->ReplaceTexture(
            TString::Format("gui/graphics/characters/character%d.png", mCharacter));
}

} // namespace TS50
