#pragma once

// What the entity manager uses of the play layer above it (controller, hints, tutorial,
// inventory, the collect flow, conversations and dialogues). The play layer installs its
// services at start-up; without them every service is this base's: empty objects that do
// nothing, collect nothing and open nothing.

#include "core/platform/TString.h"

namespace TS50
{

class kxCEntityManager;
class kxIEntity;
class kxIFindList;
class kxIHintManager;
class kxIHUD;
class kxIInventory;
class kxILevelController;
class kxITutorialManager;

class kxIPlayServices
{
public:
    virtual ~kxIPlayServices() = default;

    // The per-level objects, owned by the manager that asks for them.
    virtual kxILevelController* CreateLevelController(kxCEntityManager* manager);
    virtual kxIHintManager* CreateHintManager(kxCEntityManager* manager);
    virtual kxITutorialManager* CreateTutorialManager();
    virtual kxIInventory* CreateInventory(kxIHUD* hud);

    // Collects an entity with collectables unless it is blocked (true), or shows the hint of
    // a hint entity (false).
    virtual bool CollectOrHint(kxIEntity* entity, kxIFindList* list);
    // An entity whose started animation has stopped is collected (collected set).
    virtual void FinishEntityAnimation(bool& /*collected*/, int /*ms*/, kxIFindList* /*list*/,
                                       kxIEntity* /*entity*/)
    {
    }
    virtual void CloseHintDialogue() {}
    // The string table holds the first message of the conversation.
    virtual bool ConversationExists(const TString& /*id*/) { return false; }
    virtual void OpenConversation(const TString& /*id*/) {}
    // Opens the story panel with the text and picture.
    virtual void ShowStoryPanel(const TString& /*text*/, const TString& /*picture*/) {}
    // A hint was shown: the hint button recharges and the hint sound plays.
    virtual void OnHintShown() {}
};

// The installed services, never null: the base until the play layer installs its own.
kxIPlayServices* GetPlayServices();
// Installs services (not owned); null goes back to the base.
void SetPlayServices(kxIPlayServices* services);

} // namespace TS50
