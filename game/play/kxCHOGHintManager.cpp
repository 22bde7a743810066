/*
 * Picks and shows hints for the owner's current scene. ShowHint shuffles a copy of the scene's
 * entities, takes the first candidate not yet in the hinted list, and otherwise falls back to the
 * opener of a close-up that still has a candidate. The chosen entity becomes the marked one; the
 * ring sprite is moved onto its sprite, restarted and put into the scene, and the view is
 * reframed. The hinted list carries state from call to call and is cleared only when a whole pass
 * finds nothing. Each shown hint adds one to the current player's hint count.
 */
#include "game/play/kxCHOGHintManager.h"

#include "game/entities/EntityPasses.h"
#include "game/entities/EntityScene.h"
#include "game/entities/SceneView.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIParticleSprite.h"

#include <algorithm>

namespace TS50
{

// CreateParticleSprite may give a null ring; every later use of mRing checks it first.
kxCHOGHintManager::kxCHOGHintManager(kxCEntityManager* owner)
    : mRing(kxCParticleManager::Instance()->CreateParticleSprite(kRingScript)), mOwner(owner)
{
    if (mRing)
        mRing->SetLayer(kRingLayer);
}

kxCHOGHintManager::~kxCHOGHintManager()
{
    // Takes the ring out of the scene if it is in one; the shared pointer itself goes with the
    // member.
    RemoveRing();
}

bool kxCHOGHintManager::IsRingFinished()
{
    // With no ring there is nothing to wait for, so a missing ring counts as finished.
    return !mRing || mRing->IsFinished();
}

void kxCHOGHintManager::RemoveRing()
{
    if (mRing && mRing->IsInScene())
        mRing->RemoveFromScene();
}

kxIEntity* kxCHOGHintManager::TakeCandidate(const std::vector<kxIEntity*>& candidates, int act)
{
    for (kxIEntity* entity : candidates)
    {
        // Linear search, so one call costs about candidates times hinted entries.
        if (std::find(mHinted.begin(), mHinted.end(), entity) != mHinted.end())
            continue;
        if (!IsHintCandidate(entity, act))
            continue;
        // Recording the entity before returning makes later calls skip it, which is how each
        // candidate gets one turn per round.
        mHinted.push_back(entity);
        return entity;
    }
    return nullptr;
}

bool kxCHOGHintManager::ShowHint()
{
    EntityScene* scene = mOwner ? mOwner->GetCurrentScene() : nullptr;
    if (!scene)
        return false;
    // A copy is shuffled so the scene's own entity order stays as it is.
    std::vector<kxIEntity*> candidates = scene->entities;
    RandomShuffle(candidates);
    kxIEntity* found = TakeCandidate(candidates, mOwner->GetAct());
    // A retry only helps when something was hinted. The list also holds entities of scenes shown
    // earlier, so clearing it resets their turn too. Example: A and B both hinted, so the first
    // pass gives null, the list is emptied, and the second pass picks A or B.
    if (!found && !mHinted.empty())
    {
        // Every candidate has had its hint: the round starts again.
        mHinted.clear();
        found = TakeCandidate(candidates, mOwner->GetAct());
    }
    // Nothing left here: a close-up with a listed item to find comes first, then any close-up
    // with something still to do (a lock that waits for its key).
    if (!found)
        found = FindCloseUpOpener(*scene, mOwner->GetAct(), true);
    // Openers are tried in scene order and never join the hinted list, so the same opener is
    // marked again while its close-up has work.
    if (!found)
        found = FindCloseUpOpener(*scene, mOwner->GetAct(), false);
    if (!found)
        return false;
    // Set before the ring work, so it holds the target even without a ring.
    mMarked = found;

    kxCSpriteComponent* sprite = nullptr;
    if (mRing)
    {
        // Without a sprite component the ring starts at its previous emitter position.
        if (GetComponent(found, sprite))
            mRing->SetEmitterPosition(sprite->position);
        mRing->Start();
        if (!mRing->IsInScene())
            mRing->AddToScene();
    }
    if (SceneView* view = mOwner->GetView())
        view->FrameBackground(scene);
    mOwner->ApplyViewTransform();
    // Reached only with a target, so a false return leaves the count and mMarked unchanged.
    CountHint();
    mHintActive = true;
    return true;
}

kxIEntity* kxCHOGHintManager::FindCloseUpOpener(const EntityScene& scene, int act,
                                                bool listedOnly) const
{
    for (kxIEntity* entity : scene.entities)
    {
        kxCSubSceneComponent* opener = nullptr;
        kxCActTriggerComponent* trigger = nullptr;
        // Skips entities that open no close-up, and openers whose act trigger excludes this act;
        // an opener without a trigger is in every act.
        if (!GetComponent(entity, opener) ||
            (GetComponent(entity, trigger) && !trigger->IsInAct(act)))
            continue;
        for (const std::unique_ptr<EntityScene>& closeUp : mOwner->GetScenes())
        {
            // Matches the close-up by index, never the scene the opener stands in.
            if (closeUp->index != opener->targetScene || closeUp.get() == &scene)
                continue;
            for (kxIEntity* inside : closeUp->entities)
                if (IsHintCandidate(inside, act) && (!listedOnly || IsListedForAct(inside, act)))
                    return entity;
        }
    }
    return nullptr;
}

void kxCHOGHintManager::CountHint()
{
    // With no profile manager, player or data file the hint is shown but not counted.
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    kxCDataFile* data = player ? player->GetDataFile() : nullptr;
    if (data)
        data->SetInt(kHintCountKey, data->GetInt(kHintCountKey) + 1);
}

bool IsHintCandidate(kxIEntity* entity, int act)
{
    if (!entity || entity->GetComponent(kxCBonusComponent::StaticTypeId()))
        return false;
    kxCActTriggerComponent* trigger = nullptr;
    if (GetComponent(entity, trigger) && !trigger->IsInAct(act))
        return false;
    const auto collectables = GetComponents<kxCCollectableComponent>(entity);
    // Only the first collectable component decides. An entity whose first collectable was
    // collected can still qualify through an unsolved difference.
    if (!collectables.empty() &&
        !static_cast<kxCCollectableComponent*>(collectables.front())->collected)
        return true;
    kxCSpotTheDiffComponent* difference = nullptr;
    return GetComponent(entity, difference) && !difference->IsSolved();
}

} // namespace TS50
