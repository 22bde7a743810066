/*
 * Wires the mini-game HUD's buttons and shows or hides its help text; the skip action reaches the
 * running level through the window manager.
 */
#include "game/play/kxCHOGMiniGameGUI.h"

#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/entities/kxILevelController.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCGame.h"
#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGMiniGameGUI::SetUp()
{
    BindAction(this, kSkipButtonName, &mSkipAction);
    BindAction(this, kOptionsButtonName, &mOptionsAction);
    BindAction(this, kHintButtonName, &mHintAction);
}

void kxCHOGMiniGameGUI::SetHelpText(const TString& label)
{
    auto* text = FindControl<kxCTextBox>(this, kHelpTextName);
    if (!text)
        return;
    // The box is added to the scene here and taken out by HideHelpText, so it shows only between
    // those two calls.
    text->SetTextId(label);
    text->AddToScene();
}

void kxCHOGMiniGameGUI::HideHelpText()
{
    if (kxCWindow* text = FindByName(kHelpTextName))
        text->RemoveFromScene();
}

void kxCHOGMiniGameGUI::fncSkipAction::Run()
{
    auto* level = dynamic_cast<kxCHOGGameLevel*>(
        gWindowManager ? gWindowManager->FindWindow(kxCGame::kLevelWindowName) : nullptr);
    kxCEntityManager* manager = level ? level->GetEntityManager() : nullptr;
    if (!manager)
        return;
    // The completion check runs whether or not a controller skipped the scene.
    if (kxILevelController* controller = manager->GetLevelController())
        controller->SkipMiniGame(manager->GetCurrentScene());
    manager->CheckSceneComplete();
}

} // namespace TS50
