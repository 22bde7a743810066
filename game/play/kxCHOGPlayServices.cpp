/*
 * Implements the play-services interface mostly by forwarding. Each Create method returns a new
 * object built from the given manager or HUD, and nothing here keeps or frees it. The collect,
 * hint-dialogue, conversation and story calls pass straight to the free functions of the same
 * names in TS50. InstallPlayServices registers one function-local static instance, so the
 * registered pointer stays valid until the program ends.
 */
#include "game/play/kxCHOGPlayServices.h"

#include "game/framework/gui/kxCDelayedTextButton.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxIAudioManager.h"
#include "game/play/CollectFlow.h"
#include "game/play/DialoguePanels.h"
#include "game/play/kxCHOGConversationPanel.h"
#include "game/play/kxCHOGHintManager.h"
#include "game/play/kxCHOGInventory.h"
#include "game/play/kxCHOGLevelController.h"
#include "game/play/kxCTutorialManager.h"

namespace TS50
{

kxILevelController* kxCHOGPlayServices::CreateLevelController(kxCEntityManager* manager)
{
    return new kxCHOGLevelController(manager);
}

kxIHintManager* kxCHOGPlayServices::CreateHintManager(kxCEntityManager* manager)
{
    return new kxCHOGHintManager(manager);
}

kxITutorialManager* kxCHOGPlayServices::CreateTutorialManager()
{
    return new kxCTutorialManager();
}

kxIInventory* kxCHOGPlayServices::CreateInventory(kxIHUD* hud)
{
    return new kxCHOGInventory(hud);
}

bool kxCHOGPlayServices::CollectOrHint(kxIEntity* entity, kxIFindList* list)
{
    // The TS50:: qualification is needed: unqualified, the name would find this member and call
    // itself.
    return TS50::CollectOrHint(entity, list);
}

void kxCHOGPlayServices::FinishEntityAnimation(bool& collected, int /*ms*/, kxIFindList* list,
                                               kxIEntity* entity)
{
    // A fresh state per call, with only the list filled in.
    CollectPassState state;
    state.list = list;
    TS50::FinishEntityAnimation(state, entity);
    // The flag is only ever raised, never cleared: false with a collect gives true, and true with
    // no collect stays true. The ms argument is ignored.
    collected = collected || state.collected;
}

void kxCHOGPlayServices::OnHintShown()
{
    // Both HUDs name their hint button alike; whichever shows starts its recharge again.
    if (auto* button = dynamic_cast<kxCDelayedTextButton*>(
            gWindowManager ? gWindowManager->FindWindow("GUIHintButton") : nullptr))
        button->SetElapsed(0);
    // The sound plays even when no hint button is found.
    if (gAudioManager)
        gAudioManager->Play("audio/sfx/hint.ogg", false, false, 0);
}

void kxCHOGPlayServices::CloseHintDialogue()
{
    TS50::CloseHintDialogue();
}

bool kxCHOGPlayServices::ConversationExists(const TString& id)
{
    return kxCHOGConversationPanel::ConversationExists(id);
}

void kxCHOGPlayServices::OpenConversation(const TString& id)
{
    TS50::OpenConversation(id);
}

void kxCHOGPlayServices::ShowStoryPanel(const TString& text, const TString& picture)
{
    TS50::ShowStoryPanel(text, picture);
}

void InstallPlayServices()
{
    // Constructed on the first call. A later call registers the same object again and installs the
    // hint dialogue again.
    static kxCHOGPlayServices services;
    SetPlayServices(&services);
    InstallHintDialogue();
}

} // namespace TS50
