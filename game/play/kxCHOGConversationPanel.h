#pragma once

// The conversation panel ("ConversationPanel"): a scripted conversation shown message by
// message, each spoken by one of up to 25 characters whose portrait shows beside the text; the
// done button moves on. Message m of character c in conversation id is the string-table text
// labelled "<id>c<c>m<m>"; messages count from 1 without gaps, each belonging to one
// character. The level stands still while a panel is open.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGConversationPanel : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGConversationPanel)

public:
    static constexpr const char* kWindowName = "ConversationPanel";
    // The layout's button keeps this spelling.
    static constexpr const char* kDoneButtonName = "ConversatoinPanleDoneButton";
    static constexpr int kMaxCharacters = 25;

    class fncConversationNextAction : public fncButtonAction
    {
    public:
        void Run() override;
        kxCHOGConversationPanel* panel = nullptr;
    };

    // Pauses the level window while the panel exists.
    kxCHOGConversationPanel();
    ~kxCHOGConversationPanel() override;

    void SetUp() override;
    // Shows the next message, or closes the panel after the last one and gives the game
    // cursor back.
    void NextMessage();
    // The portrait of the current speaker.
    void ShowMugShot();

    void SetConversationId(const TString& id) { mConversationId = id; }
    const TString& GetConversationId() const { return mConversationId; }
    int GetCharacter() const { return mCharacter; }
    int GetMessage() const { return mMessage; }

    // The text of the message, or the missing-string marker.
    static TString GetMessageText(const TString& id, int character, int message);
    // Some character has message 1 of the conversation.
    static bool ConversationExists(const TString& id);

private:
    fncConversationNextAction mNextAction;
    TString mConversationId = "dialogue";
    int mCharacter = 1;
    int mMessage = 0;
};

} // namespace TS50
