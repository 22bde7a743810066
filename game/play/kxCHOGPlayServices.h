#pragma once

// The play layer's services to the entity manager: the per-level objects (controller, hints,
// tutorial, inventory) and the collect flow. Installed once at start-up (InstallPlayServices).

#include "game/entities/kxIPlayServices.h"

namespace TS50
{

class kxCHOGPlayServices : public kxIPlayServices
{
public:
    kxILevelController* CreateLevelController(kxCEntityManager* manager) override;
    kxIHintManager* CreateHintManager(kxCEntityManager* manager) override;
    kxITutorialManager* CreateTutorialManager() override;
    kxIInventory* CreateInventory(kxIHUD* hud) override;
    bool CollectOrHint(kxIEntity* entity, kxIFindList* list) override;
    void FinishEntityAnimation(bool& collected, int ms, kxIFindList* list,
                               kxIEntity* entity) override;
    // The hint button starts recharging and the hint sound plays.
    void OnHintShown() override;
    void CloseHintDialogue() override;
    bool ConversationExists(const TString& id) override;
    void OpenConversation(const TString& id) override;
    void ShowStoryPanel(const TString& text, const TString& picture) override;
};

// Makes the play layer's services the installed ones (and the hint dialogue the one hint
// objects show their texts in).
void InstallPlayServices();

} // namespace TS50
