// The entity manager's pointer input: the click is taken on release and offered, in a fixed
// order, to the inventory, a lifted jigsaw piece, the misclick count, the tutorial, the
// mini-game, close-ups, navigation, locks and collecting.

#include "game/entities/kxCEntityManager.h"

#include "game/entities/CollectTrail.h"
#include "game/entities/EntityPasses.h"
#include "game/entities/EntityScene.h"
#include "game/entities/SceneView.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxCTutorialComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIFindList.h"
#include "game/entities/kxIHUD.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxILevelController.h"
#include "game/entities/kxIPlayServices.h"
#include "game/entities/kxITutorialManager.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

namespace
{

// False when no platform instance exists, so input is then handled as mouse input.
bool IsTouchInput()
{
    kxIPlatform* platform = kxCPlatformCV::Instance();
    return platform && platform->IsTouchInput();
}

// One threshold for hover, press and release, so all three agree on which entity is hit.
constexpr int kHitAlphaThreshold = 1;
constexpr const char* kCollectTrailScript = "particles/collect_trail.lua";

} // namespace

// The scene's entity list is walked from the back, so the entity added last wins where entities
// overlap. The `i-- > 0` form also handles an empty list. For three entities, indices 2, 1 and 0
// are tested in that order.
kxIEntity* kxCEntityManager::FindEntityUnderPointer(const TVec2i& pos) const
{
    const EntityScene* scene = GetCurrentScene();
    if (!scene)
        return nullptr;
    for (size_t i = scene->entities.size(); i-- > 0;)
        if (EntityUnderPoint(scene->entities[i], pos, kHitAlphaThreshold, nullptr))
            return scene->entities[i];
    return nullptr;
}

// Only the cursor changes here. Priority runs dragged item, then inventory item, then HUD, then
// scene entity. The first that applies sets the cursor and stops the rest.
void kxCEntityManager::OnMouseMove(const TVec2i& pos)
{
    kxICursorManager* cursor = GetCursorManager();
    if (mInventory->GetDraggedItem())
    {
        mInventory->MoveDraggedItem(pos);
        if (cursor)
            cursor->SetDefaultCursor(pos);
        return;
    }
    if (kxIEntity* item = mInventory->ItemAt(pos))
    {
        if (cursor)
            cursor->ShowRollOver(item, pos);
        return;
    }
    if (mHUD && mHUD->HitTest(pos))
    {
        if (cursor)
            cursor->SetDefaultCursor(pos);
        return;
    }
    if (!GetCurrentScene() || !cursor)
        return;
    if (kxIEntity* entity = FindEntityUnderPointer(pos))
        cursor->SetEntityCursor(entity, pos);
    else
        cursor->SetDefaultCursor(pos);
}

void kxCEntityManager::OnMouseDown(const TVec2i& pos)
{
    // Any press closes an open hint dialogue, even one that later returns early.
    GetPlayServices()->CloseHintDialogue();
    const bool touch = IsTouchInput();
    kxICursorManager* cursor = GetCursorManager();
    // On touch the cursor stays hidden between touches. A press shows it again, except when the
    // scene is already complete.
    if (touch && cursor && !cursor->IsCursorShown())
    {
        if (!GetCurrentScene())
            return;
        if (!IsSceneComplete())
            cursor->ShowCursor(true, pos);
    }
    if (!GetCurrentScene() || IsSceneComplete())
        return;
    if (touch && mInventory->OnPanelClick(false, pos))
        return;
    if (mHUD && mHUD->HitTest(pos))
        return;
    // A mouse press ends here. Everything it could do happens on release in OnMouseUp.
    if (!touch)
        return;
    kxIEntity* entity = FindEntityUnderPointer(pos);
    if (!entity)
    {
        if (cursor)
            cursor->SetDefaultCursor(pos);
        return;
    }
    // On touch the press lifts a jigsaw piece, so it can follow the finger before release. Mouse
    // input lifts pieces on release instead.
    PickUpJigsawPiece(entity);
    if (cursor)
        cursor->SetEntityCursor(entity, pos);
}

void kxCEntityManager::OnMouseUp(const TVec2i& pos)
{
    const bool touch = IsTouchInput();
    kxICursorManager* cursor = GetCursorManager();
    // Hides the touch cursor again at the end of each touch, pairing with the show in OnMouseDown.
    if (touch && cursor && cursor->IsCursorShown())
    {
        cursor->SetDefaultCursor(pos);
        cursor->ShowCursor(false, pos);
    }
    EntityScene* scene = GetCurrentScene();
    if (!scene)
        return;
    // The inventory panel sees the release before anything in the scene. A completed scene ignores
    // scene clicks but still lets the panel act.
    if (mInventory->OnPanelClick(touch, pos) || IsSceneComplete())
        return;

    if (kxIEntity* dragged = mInventory->GetDraggedItem())
    {
        // If the controller refuses the put-down, the release falls through and is handled as an
        // ordinary click on whatever lies under the pointer.
        if (mLevelController->PutDownJigsawPiece(dragged, scene))
        {
            mInventory->SetDraggedItem(nullptr);
            CheckSceneComplete();
            return;
        }
    }

    bool enteredSubScene = false;
    bool pickedUp = false;
    kxIEntity* entity = FindEntityUnderPointer(pos);
    // The misclick cursor counts the click as a misclick even when it lands on an entity.
    if (!entity || (cursor && cursor->GetCurrentKind() == kxICursorManager::kMisclickKind))
    {
        if (cursor)
            cursor->CountMisclick();
        mLevelController->ShowWrongDifference(pos, scene);
    }
    else
    {
        kxCAttributeComponent* attributes = nullptr;
        // Entities with a tutorial component do not forward their click to the tutorial manager.
        if (!entity->GetComponent(kxCTutorialComponent::StaticTypeId()) &&
            GetComponent(entity, attributes))
            mTutorialManager->OnClick(attributes);

        // An already collected entity can still open a close-up, navigate or take an item on a
        // lock. It is never selected or collected again.
        const bool collected = IsEntityCollected(entity);
        if (!collected)
            mLevelController->SelectPiece(entity);

        kxCSubSceneComponent* subScene = nullptr;
        kxCNavigationComponent* navigation = nullptr;
        // Only the first matching component kind acts, in this order: close-up, navigation, lock,
        // collect.
        if (GetComponent(entity, subScene))
        {
            // EnterScene shows the scene at mCurrentSceneIndex, so the target index is set before
            // leaving and entering.
            mCurrentSceneIndex = subScene->targetScene;
            LeaveScene();
            EnterScene();
            enteredSubScene = true;
        }
        else if (GetComponent(entity, navigation))
        {
            kxCHOGCore::Instance()->ChangeScene(navigation->GetTargetLevel(mAct));
        }
        else if (entity->GetComponent(kxCLockComponent::StaticTypeId()))
        {
            if (mInventory->UseDraggedItemOn(mScenes, scene, entity, this))
                CheckSceneComplete();
        }
        else if (!collected)
        {
            // The find list is passed along. A click that is not a find may give a hint instead.
            const bool found = GetPlayServices()->CollectOrHint(entity, GetListPanel());
            if (found)
            {
                StartCollectTrail(entity);
                mInventory->AddItem(entity);
            }
            // With the mouse, a collecting click may also lift a jigsaw piece. The drag then
            // survives the CancelDrag below.
            if (!touch)
                pickedUp = PickUpJigsawPiece(entity);
            // A boomerang entity triggers the completion check even when nothing was found.
            if (found || HasBoomerangComponent(entity))
            {
                CheckSceneComplete();
                if (!touch && cursor)
                    cursor->SetDefaultCursor(pos);
            }
        }
    }

    // A click that opened a close-up or lifted a piece keeps the dragged item in hand.
    if (touch || (!enteredSubScene && !pickedUp))
        mInventory->CancelDrag();
}

// Keeps the inventory's dragged item in step with the controller, which only sets it when a piece
// was actually lifted.
bool kxCEntityManager::PickUpJigsawPiece(kxIEntity* entity)
{
    const bool lifted = mLevelController->PickUpJigsawPiece(entity, GetCurrentScene());
    if (lifted)
        mInventory->SetDraggedItem(entity);
    return lifted;
}

void kxCEntityManager::StartCollectTrail(kxIEntity* entity)
{
    // Only entities with a collection list component get a trail. Other collected entities vanish
    // without one.
    if (!entity->GetComponent(kxCCollectionListComponent::StaticTypeId()))
        return;
    CollectTrail* trail = new CollectTrail(entity);
    // Stays at (0, 0) when there is no find list or the entity has no attribute component.
    TVec2i target{0, 0};
    if (kxIFindList* list = GetListPanel())
    {
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(entity, attributes))
            target = list->GetItemPosition(attributes->GetStringAttribute("lzdName"));
    }
    kxCMinigameSparkleComponent* sparkle = nullptr;
    // A sparkle that is already playing is left alone rather than restarted.
    if (GetComponent(entity, sparkle) && sparkle->state != kxCMinigameSparkleComponent::kPlaying)
    {
        sparkle->Play(kCollectTrailScript);
        sparkle->StartTrail(target.x, target.y);
    }
    // The manager owns the trail from here. UpdateCollectTrails deletes it.
    mCollectTrails.push_back(trail);
    // Collecting hid the sprite; the trail fades it out where it was found.
    kxCSpriteComponent* sprite = nullptr;
    if (GetComponent(entity, sprite))
        sprite->Show();
}

void kxCEntityManager::UpdateCollectTrails(int ms)
{
    // The index only advances past trails that are still running. When one finishes, it is deleted
    // and erased, and the next trail slides into the same index. With trails A, B, C where B ends,
    // index 1 then holds C and is tested in the same pass.
    for (size_t i = 0; i < mCollectTrails.size();)
    {
        if (mCollectTrails[i]->Update(ms, mView->scale))
        {
            ++i;
            continue;
        }
        delete mCollectTrails[i];
        mCollectTrails.erase(mCollectTrails.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace TS50
