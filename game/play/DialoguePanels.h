#pragma once

// How the game opens and closes the panels that tell the story while a level is played: the
// conversation panel (characters speaking in turn), the story panel (a text and a picture of a
// story item) and the hint dialogue of hint objects. The panels themselves are menus
// (kxCHOGConversationPanel, kxCHOGStoryPanel); the hint dialogue is a plain panel with a text.

#include "core/platform/TString.h"

namespace TS50
{

constexpr const char* kConversationLayout = "gui/layouts/game/conversation.txt";
constexpr const char* kStoryLayout = "gui/layouts/game/story.txt";
constexpr const char* kHintDialogueLayout = "gui/layouts/game/hintDialogue.txt";
constexpr const char* kHintDialogueName = "hintDialoguePanel";
constexpr const char* kHintDialogueTextName = "hintDialogueText";

// A new conversation panel on top (also over one already open) showing the conversation's
// first message; the system pointer takes the place of the game cursor.
void OpenConversation(const TString& id);
// The open story panel, or a new one, shows the text as it is and the picture.
void ShowStoryPanel(const TString& text, const TString& image);
// The open hint dialogue, or a new one (not modal), shows the text.
void ShowHintDialogue(const TString& text);
// Closes the hint dialogue: marked while the window tree updates, else at once.
void CloseHintDialogue();

// The running level's game cursor shows (at the stored mouse position) or hides, the system
// pointer the opposite way.
void ShowGameCursor(bool show);

// Makes kxCHintComponent show its texts through ShowHintDialogue.
void InstallHintDialogue();

} // namespace TS50
