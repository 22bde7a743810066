/*
 * Supplies the base play services. Each factory returns a new base object for the caller to own,
 * and collecting always fails. The getter answers a file-local base instance while nothing is
 * installed.
 */
#include "game/entities/kxIPlayServices.h"

#include "game/entities/kxIHintManager.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxILevelController.h"
#include "game/entities/kxITutorialManager.h"

namespace TS50
{

kxIHintManager* gHintManager = nullptr;

namespace
{

kxIPlayServices gBaseServices;
// Null means nothing is installed, so GetPlayServices answers the base.
kxIPlayServices* gInstalledServices = nullptr;

} // namespace

kxILevelController* kxIPlayServices::CreateLevelController(kxCEntityManager*)
{
    return new kxILevelController();
}

kxIHintManager* kxIPlayServices::CreateHintManager(kxCEntityManager*)
{
    return new kxIHintManager();
}

kxITutorialManager* kxIPlayServices::CreateTutorialManager()
{
    return new kxITutorialManager();
}

kxIInventory* kxIPlayServices::CreateInventory(kxIHUD*)
{
    return new kxIInventory();
}

// With no collect flow, nothing is ever collected or hinted, so callers always see false.
bool kxIPlayServices::CollectOrHint(kxIEntity*, kxIFindList*)
{
    return false;
}

kxIPlayServices* GetPlayServices()
{
    return gInstalledServices ? gInstalledServices : &gBaseServices;
}

void SetPlayServices(kxIPlayServices* services)
{
    gInstalledServices = services;
}

} // namespace TS50
