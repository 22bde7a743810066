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
    void FinishEntityAnimation(bool& collected, int ms, kxIFindList* list, kxIEntity* entity) override;
    // Plays the hint sound; there is no hint button to recharge yet.
    void OnHintShown() override;
    void CloseHintDialogue() override;
    bool ConversationExists(const TString& id) override;
    void OpenConversation(const TString& id) override;
};

// Makes the play layer's services the installed ones (and the hint dialogue the one hint
// objects show their texts in).
void InstallPlayServices();

// The collection proper: each collectable not yet collected is collected, the sprite leaves
// the scene unless the entity has "remain", a listed item is struck off list (when given), and
// the collection actions and a web page's link run.
void CollectEntity(kxIEntity* entity, kxIFindList* list);
// An entity with a collect animation starts it (true) and is collected when it ends.
bool PlayCollectAnimation(kxIEntity* entity);

} // namespace TS50
