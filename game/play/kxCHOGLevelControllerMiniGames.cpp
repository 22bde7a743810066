#include "game/play/kxCHOGLevelController.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxISelectableMiniGameComponent.h"
#include "game/framework/kxCAttributeSet.h"

#include <map>

namespace TS50
{

namespace
{

// The entity's first mini-game piece, or null.
kxIBoomerangComponent* FirstPiece(const kxIEntity* entity)
{
    const std::vector<kxIComponent*> pieces = GetComponents<kxIBoomerangComponent>(entity);
    return pieces.empty() ? nullptr : static_cast<kxIBoomerangComponent*>(pieces.front());
}

bool RuleIsSet(const kxCAttributeSet& settings, const char* key)
{
    return settings.Has(key) && settings.GetString(key) != "0";
}

} // namespace

bool kxCHOGLevelController::ClickJigsawPiece(kxIEntity* entity, EntityScene* /*scene*/)
{
    kxCJigsawComponent* piece = nullptr;
    if (!GetComponent(entity, piece))
        return false;
    piece->Drop(mGroups, mToleranceX, mToleranceY);
    return true;
}

bool kxCHOGLevelController::DropJigsawPiece(kxIEntity* entity, EntityScene* /*scene*/)
{
    kxCJigsawComponent* piece = nullptr;
    if (!GetComponent(entity, piece))
        return false;
    piece->PickUp();
    return true;
}

void kxCHOGLevelController::ReadRules(const kxCAttributeSet& settings)
{
    mRules[0] = RuleIsSet(settings, "JIGOrdered") || RuleIsSet(settings, "JIGLayerOrdered");
    mRules[2] = RuleIsSet(settings, "FullReset");
    mRules[3] = RuleIsSet(settings, "JTDTipReset");
    mRules[4] = RuleIsSet(settings, "JTDMaskReveal");
}

void kxCHOGLevelController::ResetSelections(EntityScene* scene)
{
    mSelection = nullptr;
    if (!scene)
        return;
    for (kxIEntity* entity : scene->entities)
    {
        const std::vector<kxIComponent*> selectable =
            GetComponents<kxISelectableMiniGameComponent>(entity);
        if (!selectable.empty())
            static_cast<kxISelectableMiniGameComponent*>(selectable.front())->RefreshState();
    }
}

void kxCHOGLevelController::SelectPiece(kxIEntity* entity)
{
    const std::vector<kxIComponent*> selectable = GetComponents<kxISelectableMiniGameComponent>(entity);
    if (selectable.empty())
    {
        mSelection = nullptr;
        return;
    }
    auto* piece = static_cast<kxISelectableMiniGameComponent*>(selectable.front());
    if (piece->Select(mGroups, mSelection, mToleranceX, mToleranceY))
        mSelection = entity;
}

void kxCHOGLevelController::GatherPieces(EntityScene* scene)
{
    std::map<unsigned, std::vector<kxIEntity*>> families;
    for (kxIEntity* entity : scene->entities)
        if (kxIBoomerangComponent* piece = FirstPiece(entity))
            families[piece->GetTypeId()].push_back(entity);
    for (auto& [typeId, members] : families)
        mGroups.push_back(std::move(members));
}

void kxCHOGLevelController::SetUpSceneMiniGames(EntityScene* scene, kxCAttributeSet* /*settings*/,
                                                bool /*keepLayout*/)
{
    if (!scene)
        return;
    GatherPieces(scene);
    for (kxIEntity* entity : scene->entities)
    {
        if (kxIBoomerangComponent* piece = FirstPiece(entity))
        {
            piece->Init();
            piece->SetRules(mRules);
        }
    }
}

void kxCHOGLevelController::RestoreSceneMiniGames(EntityScene* scene)
{
    if (scene)
        GatherPieces(scene);
}

void kxCHOGLevelController::LockRotatePieces()
{
    for (const auto& group : mGroups)
    {
        for (kxIEntity* entity : group)
        {
            kxCRotateComponent* rotate = nullptr;
            if (GetComponent(entity, rotate))
                rotate->locked = true;
        }
    }
}

} // namespace TS50
