// The panels that tell the story during a level: the conversation panel message by message
// with its speakers, the story panel reused for each story item, and the hint dialogue of hint
// objects, over a level window that the conversation pauses.
#include "PlayTestSupport.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIPlayServices.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/DialoguePanels.h"
#include "game/play/kxCHOGConversationPanel.h"

using namespace TS50;

namespace
{

// Helpers over the play fixture: read a text box of a window, find the open conversation panel by
// name, and sum up a panel as speaker and text.
class DialoguePanels : public playtest::PlayTest
{
protected:
    static std::string TextOf(kxCWindow* window, const char* box)
    {
        // Any missing piece (no window, no box of that name, a box that is not a text box, or no
        // text sprite) gives "(none)", so a test fails on a readable value.
        auto* text = window ? dynamic_cast<kxCTextBox*>(window->FindByName(box)) : nullptr;
        return text && text->GetTextSprite() ? text->GetTextSprite()->GetText().CStr() : "(none)";
    }
    static kxCHOGConversationPanel* Conversation()
    {
        // Find gives null once the panel has closed, which Showing reports as "closed".
        return static_cast<kxCHOGConversationPanel*>(Find("ConversationPanel"));
    }
    // "<speaker>:<text>" of the open panel, or "closed".
    static std::string Showing(kxCHOGConversationPanel* panel)
    {
        if (!panel)
            return "closed";
        return std::to_string(panel->GetCharacter()) + ":" + TextOf(panel, "ConvTxt");
    }
};

// An entity with no behaviour of its own, enough to carry an attribute component for the hint
// test.
class TEntity : public kxIEntity
{
};

// A message label is the conversation id, "c" and a speaker number, "m" and a message number:
// "talkc3m2" is message 2, spoken by 3. Opening pauses the level and hides the cursor; after the
// third press the panel closes, the level resumes and the cursor is shown again.
TEST_F(DialoguePanels, AConversationShowsItsMessagesInTurnAndClosesAfterTheLast)
{
    strings.texts = {{"talkc1m1", "one"}, {"talkc3m2", "two"}, {"talkc1m3", "three"}};
    playtest::TLevel* level = OpenLevel();
    OpenConversation("talk");
    kxCHOGConversationPanel* panel = Conversation();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gWindowManager->GetTopModalWindow(), panel);
    EXPECT_TRUE(level->IsPaused());
    EXPECT_EQ(cursors.calls, std::vector<std::string>{"hide"});

    std::vector<std::string> shown = {Showing(panel)};
    for (int click = 0; click < 3; ++click)
    {
        // Looked up again on each press, because a press can close the panel.
        Press(Conversation(), kxCHOGConversationPanel::kDoneButtonName);
        shown.push_back(Showing(Conversation()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1:one", "3:two", "1:three", "closed"}));
    EXPECT_FALSE(level->IsPaused());
    EXPECT_EQ(cursors.calls, (std::vector<std::string>{"hide", "show"}));
}

// Message 1 is spoken by 25 and message 2 by 1, so the search for the next speaker comes round
// past 25 to 1.
TEST_F(DialoguePanels, TheSpeakerSearchWrapsAndAConversationWithoutAFirstMessageEndsAtOnce)
{
    strings.texts = {{"wrapc25m1", "last speaker"}, {"wrapc1m2", "first speaker"}};
    EXPECT_TRUE(kxCHOGConversationPanel::ConversationExists("wrap"));
    EXPECT_FALSE(kxCHOGConversationPanel::ConversationExists("none"));
    // A speaker and message pair with no text gives the marker string rather than an empty text.
    EXPECT_EQ(kxCHOGConversationPanel::GetMessageText("wrap", 2, 1), "#####");

    OpenConversation("wrap");
    EXPECT_EQ(Showing(Conversation()), "25:last speaker");
    Press(Conversation(), kxCHOGConversationPanel::kDoneButtonName);
    EXPECT_EQ(Showing(Conversation()), "1:first speaker");
    Press(Conversation(), kxCHOGConversationPanel::kDoneButtonName);
    EXPECT_EQ(Showing(Conversation()), "closed");

    // Over a level the game cursor ends up shown.
    OpenLevel();
    // Even a conversation that ends at once goes through hide and then show of the cursor.
    OpenConversation("none");
    EXPECT_EQ(Showing(Conversation()), "closed");
    EXPECT_EQ(cursors.calls, (std::vector<std::string>{"hide", "show"}));
}

// The second conversation opens over the first; its Done button moves only its own panel, which
// closes after its one message, leaving the lower panel at its first message.
TEST_F(DialoguePanels, TwoConversationsStackAndEachButtonMovesItsOwnPanel)
{
    strings.texts = {{"firstc1m1", "below"}, {"secondc2m1", "above"}};
    OpenConversation("first");
    kxCWindow* below = Conversation();
    OpenConversation("second");
    kxCWindow* above = gWindowManager->GetTopModalWindow();
    ASSERT_NE(above, below);
    EXPECT_EQ(TextOf(above, "ConvTxt"), "above");

    Press(above, kxCHOGConversationPanel::kDoneButtonName);
    EXPECT_EQ(Conversation(), below);
    EXPECT_EQ(Showing(Conversation()), "1:below");
}

// The story panel opens modal; a second story, here through the play services, reuses the same
// window and replaces its text, and Done closes it.
TEST_F(DialoguePanels, StoryItemsReuseTheOpenStoryPanel)
{
    ShowStoryPanel("A letter from grandmother.", "inventoryIcons/letterB.png");
    kxCWindow* panel = Find("StoryPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsModal());
    // The collect flow reaches it through the play services.
    GetPlayServices()->ShowStoryPanel("An old photograph.", "inventoryIcons/photoB.png");
    EXPECT_EQ(Find("StoryPanel"), panel);
    EXPECT_EQ(TextOf(panel, "StoryPanelTxt"), "An old photograph.");

    Press(panel, "StoryPanelDoneButton");
    EXPECT_EQ(Find("StoryPanel"), nullptr);
}

// The hint text is looked up as "hint-" plus the name after the prefix (MSG-sign gives
// "hint-sign"); the dialogue is not modal and a later ShowHintDialogue reuses it.
TEST_F(DialoguePanels, HintObjectsShowTheirTextInOneHintDialogue)
{
    strings.texts = {{"hint-sign", "What is lost is never far."}};
    TEntity sign;
    auto* attributes = new kxCAttributeComponent(&sign);
    attributes->AddStringAttribute("name", "MSG-sign", true);
    sign.InsertComponent(kxCAttributeComponent::StaticTypeId(), attributes);

    kxCHintComponent::ShowHintFor(&sign);
    // The dialogue is queued and only enters the window tree when pending windows are attached.
    gWindowManager->AttachPending();
    kxCWindow* dialogue = Find(kHintDialogueName);
    ASSERT_NE(dialogue, nullptr);
    EXPECT_FALSE(dialogue->IsModal());
    EXPECT_EQ(TextOf(dialogue, kHintDialogueTextName), "What is lost is never far.");
    ShowHintDialogue("Another text.");
    EXPECT_EQ(Find(kHintDialogueName), dialogue);
    EXPECT_EQ(TextOf(dialogue, kHintDialogueTextName), "Another text.");

    // Closed while the window tree updates, the dialogue stays until the update has ended.
    gWindowManager->SetUpdating(true);
    CloseHintDialogue();
    EXPECT_EQ(Find(kHintDialogueName), dialogue);
    EXPECT_TRUE(dialogue->IsClosing());
    gWindowManager->SetUpdating(false);
    gWindowManager->UpdateWindows(0);
    EXPECT_EQ(Find(kHintDialogueName), nullptr);
    // Closing again with no dialogue open is also exercised.
    CloseHintDialogue();
}

} // namespace
