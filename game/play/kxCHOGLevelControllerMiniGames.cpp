// The mini-game half of the level controller: the rule bytes, the routing of clicks to the
// pieces, the scene set-up and the wrong-click cross of spot-the-difference scenes.

#include "game/play/kxCHOGLevelController.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxISelectableMiniGameComponent.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MiniGameRules.h"
#include "game/play/MiniGameSetUp.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

namespace
{

// The entity's first selectable piece in type-id order, or null.
kxISelectableMiniGameComponent* FirstSelectable(const kxIEntity* entity)
{
    const std::vector<kxIComponent*> pieces = GetComponents<kxISelectableMiniGameComponent>(entity);
    return pieces.empty() ? nullptr : static_cast<kxISelectableMiniGameComponent*>(pieces.front());
}

bool HasSpotTheDiff(const kxIEntity* entity)
{
    return entity->GetComponent(kxCSpotTheDiffComponent::StaticTypeId()) != nullptr;
}

} // namespace

// The cross exists only after ShowWrongDifference has created it; a level that never showed one
// has nothing to remove.
kxCHOGLevelController::~kxCHOGLevelController()
{
    // The cross stays in the scene for the level's life; the scene outlives the level.
    if (mCross && mCross->IsInScene())
        mCross->RemoveFromScene();
}

bool kxCHOGLevelController::PutDownJigsawPiece(kxIEntity* entity, EntityScene* scene)
{
    kxCJigsawComponent* piece = nullptr;
    if (!GetComponent(entity, piece))
        return false;
    // Drop receives every piece group and the controller's tolerances, which are 40 each as
    // constructed.
    piece->Drop(mGroups, mToleranceX, mToleranceY);
    // The saved scene order is restored only when the piece carries the post-drop rule and a scene
    // is given.
    if ((piece->ruleFlags & kxCJigsawComponent::kRulePostDrop) && scene)
        RestoreJigsawOrder(*this, *scene);
    return true;
}

bool kxCHOGLevelController::PickUpJigsawPiece(kxIEntity* entity, EntityScene* scene)
{
    kxCJigsawComponent* piece = nullptr;
    // A piece that refuses PickUp is neither raised nor reported as handled.
    if (!GetComponent(entity, piece) || !piece->PickUp())
        return false;
    if (scene)
        RaiseJigsawPiece(*this, *scene, entity);
    return true;
}

void kxCHOGLevelController::ReadRules(const kxCAttributeSet& settings)
{
    // A key only ever switches its byte on; the two ordered keys share byte 0.
    static const struct
    {
        const char* key;
        int byte;
    } kRuleKeys[] = {
        {"FullReset", 2},   {"JIGOrdered", 0},    {"JIGLayerOrdered", 0},
        {"JTDTipReset", 3}, {"JTDMaskReveal", 4},
    };
    for (const auto& rule : kRuleKeys)
        if (settings.GetInt(rule.key, 0) != 0)
            mRules[rule.byte] = 1;
}

void kxCHOGLevelController::ResetSelections(EntityScene* scene)
{
    // The selection is cleared even with no scene; the refresh, relink and difference count need
    // one.
    mSelection = nullptr;
    if (!scene)
        return;
    for (kxIEntity* entity : scene->entities)
        if (kxISelectableMiniGameComponent* piece = FirstSelectable(entity))
            piece->RefreshState();
    RelinkJoinTheDots(scene);
    UpdateDifferencesCounter(*this);
}

void kxCHOGLevelController::SelectPiece(kxIEntity* entity)
{
    if (!entity)
        return;
    if (kxISelectableMiniGameComponent* piece = FirstSelectable(entity))
    {
        if (piece->Select(mGroups, mSelection, mToleranceX, mToleranceY))
        {
            // The clicked entity becomes the selection that the next click's Select receives.
            mSelection = entity;
            // Only spot-the-difference hits change the counter.
            if (HasSpotTheDiff(entity))
                UpdateDifferencesCounter(*this);
            return;
        }
    }
    // A dot clicked out of order keeps the dot the player is joining from.
    if (!entity->GetComponent(kxCJoinTheDotsComponent::StaticTypeId()))
        mSelection = nullptr;
}

void kxCHOGLevelController::RelinkJoinTheDots(EntityScene* scene)
{
    if (!scene)
        return;
    // Every join-the-dots entity, solved or not, goes into one group that is handed to each
    // Select.
    PieceGroups dots(1);
    for (kxIEntity* entity : scene->entities)
        if (entity->GetComponent(kxCJoinTheDotsComponent::StaticTypeId()))
            dots.front().push_back(entity);
    kxIEntity* previous = nullptr;
    for (auto it = scene->entities.rbegin(); it != scene->entities.rend(); ++it)
    {
        kxCJoinTheDotsComponent* dot = nullptr;
        if (!GetComponent(*it, dot) || !dot->IsSolved())
            continue;
        dot->joined = false;
        // Uses zero tolerance. The previous entity is the solved dot met just before in this
        // backward walk, which is the next solved dot in scene order; the first solved dot met has
        // none.
        dot->Select(dots, previous, 0, 0);
        previous = *it;
    }
}

void kxCHOGLevelController::ShowWrongDifference(const TVec2i& pos, EntityScene* scene)
{
    // Clicks in a scene without any spot-the-difference entity show nothing.
    if (!scene || std::none_of(scene->entities.begin(), scene->entities.end(), HasSpotTheDiff))
        return;
    if (!mCross)
    {
        // Made on the first wrong click and kept for the level, so each later click only moves and
        // restarts it. If creation fails, nothing is shown and the next click tries again.
        mCross = kxCPlatformCV::CreateAnimatingSprite(kCrossAnimation, 0);
        if (!mCross)
            return;
        mCross->AddToScene();
    }
    mCross->SetPosition(pos);
    mCross->Restart();
    if (gAudioManager)
        gAudioManager->Play(kFailSound, false, false, 0);
}

void kxCHOGLevelController::SetUpSceneMiniGames(EntityScene* scene, kxCAttributeSet* settings,
                                                bool keepLayout)
{
    TS50::SetUpSceneMiniGames(scene, *this, settings, keepLayout);
}

void kxCHOGLevelController::RestoreSceneMiniGames(EntityScene* scene)
{
    TS50::RestoreSceneMiniGames(scene, *this);
}

void kxCHOGLevelController::LinkRotatePieces(EntityScene* scene, const kxCAttributeSet& settings)
{
    // Any value holding "true" links, whatever surrounds it.
    if (scene && std::strstr(settings.GetString("linked").CStr(), "true"))
        kxCRotateComponent::LinkInRing(scene->entities);
}

void kxCHOGLevelController::LockRotatePieces()
{
    // Works on the controller's piece groups rather than on a scene.
    TS50::LockRotatePieces(mGroups);
}

} // namespace TS50
