#include "game/play/MiniGameRules.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/kxCHOGLevelController.h"

#include <algorithm>

namespace TS50
{

namespace
{

TString LookUp(const char* label)
{
    return gStringTable ? gStringTable->GetString(label) : TString(label);
}

} // namespace

void RaiseJigsawPiece(kxCHOGLevelController& controller, EntityScene& scene, kxIEntity* entity)
{
    controller.GetSavedSceneOrder() = scene.entities;
    auto at = std::find(scene.entities.begin(), scene.entities.end(), entity);
    if (at != scene.entities.end())
        std::rotate(at, at + 1, scene.entities.end());
}

void RestoreJigsawOrder(kxCHOGLevelController& controller, EntityScene& scene)
{
    const std::vector<kxIEntity*>& saved = controller.GetSavedSceneOrder();
    // An order kept in another scene, or before the scene gained or lost an entity, would drop
    // entities the scene owns: the list then stays as it is.
    if (!std::is_permutation(saved.begin(), saved.end(), scene.entities.begin(),
                             scene.entities.end()))
        return;
    scene.entities = saved;
    for (kxIEntity* entity : scene.entities)
    {
        kxCSpriteComponent* sprite = nullptr;
        if (!GetComponent(entity, sprite) || !sprite->sprite || !sprite->sprite->IsInScene())
            continue;
        sprite->sprite->RemoveFromScene();
        sprite->sprite->AddToScene();
    }
}

TString DifferencesText(const kxCHOGLevelController& controller)
{
    int total = 0;
    int found = 0;
    // With the puzzle in several scenes the total is the last group's and found adds up
    // every group's, which keeps one scene's count right.
    for (const auto& group : controller.GetGroups())
    {
        if (group.empty() || GetComponents<kxCSpotTheDiffComponent>(group.front()).empty())
            continue;
        total = static_cast<int>(group.size());
        for (kxIEntity* entity : group)
        {
            kxCSpotTheDiffComponent* area = nullptr;
            if (GetComponent(entity, area) && area->IsSolved())
                ++found;
        }
    }
    return TString::Format("%s %d %s %d", LookUp("differences").CStr(), found / 2,
                           LookUp("of").CStr(), total / 2);
}

void UpdateDifferencesCounter(const kxCHOGLevelController& controller)
{
    if (!gWindowManager)
        return;
    auto* counter = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(kDifferencesWindow));
    if (counter)
        counter->SetText(DifferencesText(controller));
}

} // namespace TS50
