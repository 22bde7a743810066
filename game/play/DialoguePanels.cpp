#include "game/play/DialoguePanels.h"

#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/entities/kxCHintComponent.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCHOGConversationPanel.h"
#include "game/play/kxCHOGStoryPanel.h"

namespace TS50
{

namespace
{

class fncShowHintDialogue : public kxCHintComponent::FncShowHintDialogue
{
public:
    void operator()(const TString& text) override { ShowHintDialogue(text); }
};

// The running level's cursor manager, or null when no level runs.
kxICursorManager* LevelCursors()
{
    auto* level =
        dynamic_cast<kxCHOGGameLevel*>(gWindowManager->FindWindow(kxCGame::kLevelWindowName));
    kxCEntityManager* manager = level ? level->GetEntityManager() : nullptr;
    return manager ? manager->GetCursorManager() : nullptr;
}

} // namespace

void OpenConversation(const TString& id)
{
    if (!gWindowManager)
        return;
    auto* panel = dynamic_cast<kxCHOGConversationPanel*>(
        gWindowManager->LoadLayout(kConversationLayout, true, gRootWindow));
    if (!panel)
        return;
    // The pointer changes before the first message: a conversation without one closes the
    // panel at once, and that gives the game cursor back, which must stay so.
    ShowGameCursor(false);
    panel->SetConversationId(id);
    panel->NextMessage();
}

void ShowStoryPanel(const TString& text, const TString& image)
{
    if (!gWindowManager)
        return;
    kxCWindow* panel = gWindowManager->FindWindow(kxCHOGStoryPanel::kWindowName);
    if (!panel)
        panel = gWindowManager->LoadLayout(kStoryLayout, true, gRootWindow);
    // A layout without the text box or the photo only leaves that part out.
    if (auto* box = FindControl<kxCTextBox>(panel, "StoryPanelTxt"))
        box->SetText(text);
    if (auto* photo = FindControl<kxCPanel>(panel, "StoryPanelPhoto"))
        photo->ReplaceTexture(image);
}

void ShowHintDialogue(const TString& text)
{
    if (!gWindowManager)
        return;
    if (!gWindowManager->FindWindow(kHintDialogueName))
        gWindowManager->LoadLayout(kHintDialogueLayout, false, gRootWindow);
    if (auto* box = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(kHintDialogueTextName)))
        box->SetText(text);
}

void CloseHintDialogue()
{
    CloseWindowNamed(kHintDialogueName);
}

void ShowGameCursor(bool show)
{
    kxCPlatformCV::Instance()->ShowSystemCursor(!show);
    if (kxICursorManager* cursors = gWindowManager ? LevelCursors() : nullptr)
        cursors->ShowCursor(show, gWindowManager->GetMousePosition());
}

void InstallHintDialogue()
{
    gShowHintDialogue = std::make_unique<fncShowHintDialogue>();
}

} // namespace TS50
