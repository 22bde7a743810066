/*
 * Runs one level. It owns the scenes of entities, the scene view, the level controller, the
 * inventory and the tutorial manager, replaces the global hint manager, and drives them all each
 * frame. A level is built by AddEntity and InitEntity, grouped by scene index, then made ready by
 * SetUpFreshLevel or PostLoadScenes. EnterScene shows the current scene, fills the HUD lists and
 * frames the view. Update acts on the controller's completion state only once the collect trails
 * are done: an ended act advances mAct and may change level, and a finished scene completes or
 * returns to scene 0. mAct filters what is shown, listed and counted.
 */
#include "game/entities/kxCEntityManager.h"

#include "game/entities/CollectTrail.h"
#include "game/entities/EntityPasses.h"
#include "game/entities/EntityScene.h"
#include "game/entities/ItemNames.h"
#include "game/entities/LayerSetup.h"
#include "game/entities/RandomSelection.h"
#include "game/entities/SceneView.h"
#include "game/entities/kxCActTriggerComponent.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCRandomSelectionComponent.h"
#include "game/entities/kxCSkipComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIEntityFactory.h"
#include "game/entities/kxIFindList.h"
#include "game/entities/kxIHUD.h"
#include "game/entities/kxIHintManager.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxILevelController.h"
#include "game/entities/kxIPlayServices.h"
#include "game/entities/kxITutorialManager.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/kxIParticleSprite.h"
#include "game/framework/kxISprite.h"

#include <algorithm>

namespace TS50
{

namespace
{

// The part of name from its first "-" on; empty without one.
TString DashPart(const TString& name)
{
    // Example: "room-key" gives "-key".
    const int dash = FindSubstring(name, "-");
    return dash < 0 ? TString() : name.Substring(dash);
}

} // namespace

kxCEntityManager::kxCEntityManager(TString levelName, kxIHUD* hud, kxCAttributeSet* levelSettings,
                                   kxICursorManager* cursorManager, int act)
    : mLevelName(std::move(levelName)), mLevelSettings(levelSettings), mHUD(hud),
      mCursorManager(cursorManager), mAct(act)
{
    // Any earlier global hint manager is deleted and replaced by one bound to this manager.
    kxIPlayServices* services = GetPlayServices();
    mLevelController = services->CreateLevelController(this);
    delete gHintManager;
    gHintManager = services->CreateHintManager(this);
    mTutorialManager = services->CreateTutorialManager();
    mView = new SceneView();
    mInventory = services->CreateInventory(hud);
}

kxCEntityManager::~kxCEntityManager()
{
    // Trails go first. Entities are hidden and the find list cleared while the scenes still exist,
    // and the scenes are deleted after that.
    for (CollectTrail* trail : mCollectTrails)
        delete trail;
    mCollectTrails.clear();
    HideAllScenes();
    if (kxIFindList* list = GetListPanel())
        list->Clear();
    DeleteScenes();
    delete mTutorialManager;
    delete gHintManager;
    // The global is reset to null so that later checks of gHintManager find no manager.
    gHintManager = nullptr;
    delete mLevelController;
    delete mView;
    delete mInventory;
}

void kxCEntityManager::DeleteScenes()
{
    for (EntityScene* scene : mScenes)
        delete scene;
    mScenes.clear();
}

kxIFindList* kxCEntityManager::GetListPanel() const
{
    return mHUD ? mHUD->GetListPanel() : nullptr;
}

EntityScene* kxCEntityManager::GetCurrentScene() const
{
    // Scenes are matched by their index field, not by their position; the result is null when no
    // scene has mCurrentSceneIndex.
    for (EntityScene* scene : mScenes)
        if (scene->index == mCurrentSceneIndex)
            return scene;
    return nullptr;
}

// --- The frame -----------------------------------------------------------------------------

void kxCEntityManager::Update(int ms)
{
    // A hint whose ring has finished is switched off and its ring removed.
    if (gHintManager && gHintManager->IsHintActive() && gHintManager->IsRingFinished())
    {
        gHintManager->SetHintActive(false);
        gHintManager->RemoveRing();
    }

    // Both updates run every frame because each one clears its input. UpdateZoom reports true for
    // any zoom direction, so a zoom key re-applies the transform even when the view did not change
    // size.
    const bool zoomed = mView->UpdateZoom(ms);
    const bool panned = mView->UpdatePan(ms);
    if (zoomed || panned)
        ApplyViewTransform();

    UpdateSceneComponents(ms);

    if (mCursorManager)
        mCursorManager->UpdateCursor(ms);
    mLevelController->Update(ms);

    // A level with no scenes counts as complete at once, unless a level change is pending.
    if (mScenes.empty() && !mSceneComplete && !mNextLevelPending)
        mSceneComplete = true;

    // The input blocker and the mini-game setup wait until the fade has ended.
    if (mNextLevelPending && !IsScreenFading())
    {
        // The fade window may be gone (a level run without menus): nothing blocks input then.
        if (kxIScreenFade* fade = FindScreenFade())
            fade->RemoveInputBlocker();
        for (EntityScene* scene : mScenes)
            mLevelController->SetUpSceneMiniGames(scene, mLevelSettings, false);
    }

    UpdateCollectTrails(ms);
    // While any trail is still moving, completion handling, the collect pass and the tutorial
    // update all wait for a later frame.
    if (!mCollectTrails.empty())
        return;

    const int state = mLevelController->GetCompletionState();
    // Ending an act advances mAct. The current scene is kept when the random selections were
    // redone or it still has pending work; otherwise play returns to scene 0. When AdvanceAct
    // started a level change, the scene is not entered again.
    if (state == kxILevelController::kSequenceEnded)
    {
        if (kxIScreenFade* fade = FindScreenFade())
            fade->RemoveInputBlocker();
        AdvanceAct();
        bool keepScene = false;
        if (!mScenes.empty())
        {
            const bool redone = ApplyRandomSelectionsForAct();
            keepScene = redone || IsSceneUnfinished(GetCurrentScene());
        }
        if (!keepScene)
            mCurrentSceneIndex = 0;
        mLevelController->SetCompletionState(kxILevelController::kPlaying);
        if (!mNextLevelPending)
        {
            HideAllScenes();
            if (kxIFindList* list = GetListPanel())
                list->Clear();
            EnterScene();
            StartPreConversation();
        }
    }
    else if (state == kxILevelController::kPlaying && mSceneComplete)
    {
        // Completion waits for ShowNextPendingItem to answer true. Until then mSceneComplete stays
        // set, and this branch runs again every frame.
        if (mInventory->ShowNextPendingItem(GetCurrentScene()))
        {
            // With sub-scenes left, the player is sent back to the main scene. Otherwise the
            // finale plays, unless CheckSkipScene cleared mPlayFinale, in which case completion
            // starts at the conversation.
            if (AreSubScenesFinished())
            {
                StartSfxAnimations();
                if (mPlayFinale)
                    mLevelController->BeginCompletion(GetCurrentScene());
                else
                    mLevelController->BeginCompletionAtConversation();
            }
            else
            {
                mCurrentSceneIndex = 0;
                HideAllScenes();
                if (kxIFindList* list = GetListPanel())
                    list->Clear();
                EnterScene();
            }
            mSceneComplete = false;
        }
    }

    if (EntityScene* scene = GetCurrentScene())
    {
        // FinishEntityAnimation sets collected through the reference; the scene is checked once,
        // after all entities.
        bool collected = false;
        kxIPlayServices* services = GetPlayServices();
        // Collecting may add or remove entities of the scene: walk by index.
        for (size_t i = 0; i < scene->entities.size(); ++i)
            services->FinishEntityAnimation(collected, ms, GetListPanel(), scene->entities[i]);
        if (collected)
            CheckSceneComplete();
    }

    mTutorialManager->Update(ms);
}

void kxCEntityManager::UpdateSceneComponents(int ms)
{
    // Only the current scene's components are updated; the functor carries the frame's ms to each
    // of them.
    EntityScene* scene = GetCurrentScene();
    if (!scene)
        return;
    kxIEntity::FncComponentUpdate update(ms);
    for (size_t i = 0; i < scene->entities.size(); ++i)
        scene->entities[i]->ForEachComponent(update);
}

// --- Scenes --------------------------------------------------------------------------------

bool kxCEntityManager::KeepsMainSceneVisible(int sceneIndex, const EntityScene* scene)
{
    // Scene 0 is the main scene and always keeps itself visible.
    if (sceneIndex == 0)
        return true;
    // A scene without a background sprite on its first entity hides the main scene.
    if (!scene || scene->entities.empty())
        return false;
    kxCSpriteComponent* background = nullptr;
    if (!GetComponent(scene->entities.front(), background) || !background->sprite)
        return false;
    // Only the height tells: a close-up as high as the screen hides the main scene, a lower
    // one (even one as wide as the screen) leaves it showing above and below.
    return background->sprite->GetHeight() != 768;
}

void kxCEntityManager::EnterScene()
{
    EntityScene* scene = GetCurrentScene();
    if (!scene)
        return;
    // A pending redo of the act's selections is done once, on the next entry.
    if (mRedoActSelection)
    {
        ApplyRandomSelectionsForAct();
        mRedoActSelection = false;
    }
    // The main scene is shown first and the current scene over it; scene 0 is shown only once.
    if (KeepsMainSceneVisible(mCurrentSceneIndex, scene))
        ShowSceneEntities(mScenes.front());
    if (mCurrentSceneIndex != 0)
        ShowSceneEntities(scene);
    if (mHUD)
    {
        // The find list has to be filled first, because ListInventoryItems does nothing while the
        // list has no entries.
        FillFindList(scene);
        ListInventoryItems(scene);
        mInventory->RefreshPanel();
        if (kxIFindList* list = GetListPanel())
            list->Refresh();
        mHUD->ShowMiniGameHelp(MiniGameHelpLabel(scene->entities, mAct));
    }
    mLevelController->ResetSelections(scene);
    mInventory->RevealCompletedItems(mScenes, scene);
    // The view is framed on the newly shown background, and the transform is then applied to every
    // scene.
    mView->FrameBackground(scene);
    ApplyViewTransform();
}

void kxCEntityManager::ShowSceneEntities(EntityScene* scene)
{
    for (size_t i = 0; i < scene->entities.size(); ++i)
        ShowEntityInScene(scene->entities[i], mAct, this);
}

void kxCEntityManager::FillFindList(EntityScene* scene)
{
    kxIFindList* list = GetListPanel();
    if (!list)
        return;
    for (kxIEntity* entity : scene->entities)
        AddToHudList(entity, list, mAct);
    // Each entity is listed once; the panel is redrawn twice, as it always has been.
    list->Refresh();
    list->Refresh();
}

void kxCEntityManager::ListInventoryItems(EntityScene* scene)
{
    kxIFindList* list = GetListPanel();
    // A missing or empty find list skips inventory listing.
    if (!list || list->GetEntryCount() == 0)
        return;
    std::vector<kxIEntity*> inactive;
    for (kxIEntity* entity : scene->entities)
        CollectInactiveEntity(inactive, mAct, true, entity);
    // Only inventory entities that are not among the scene's inactive entities get a collection
    // list.
    for (size_t i = 0; i < scene->entities.size(); ++i)
    {
        kxIEntity* entity = scene->entities[i];
        if (!entity->GetComponent(kxCInventoryComponent::StaticTypeId()))
            continue;
        if (std::find(inactive.begin(), inactive.end(), entity) != inactive.end())
            continue;
        AttachCollectionList(entity, list, mAct);
    }
}

void kxCEntityManager::HideAllScenes()
{
    // Every scene is hidden, not only the current one.
    for (EntityScene* scene : mScenes)
        for (kxIEntity* entity : scene->entities)
            HideEntityFromScene(entity);
}

void kxCEntityManager::LeaveScene()
{
    HideAllScenes();
    if (kxIFindList* list = GetListPanel())
        list->Clear();
}

void kxCEntityManager::ApplyViewTransform()
{
    int offsetX = 0;
    int offsetY = 0;
    // GetOffset clamps the view and sets its scale, so it must run before scale is read. Example:
    // scale 0.5 and offset 512 put a sprite at x 100 on 562.
    mView->GetOffset(offsetX, offsetY);
    const float scale = mView->scale;
    for (EntityScene* scene : mScenes)
    {
        for (kxIEntity* entity : scene->entities)
        {
            kxCSpriteComponent* sprite = nullptr;
            if (!GetComponent(entity, sprite))
                continue;
            if (sprite->sprite)
            {
                sprite->sprite->SetScale(scale);
                sprite->sprite->SetPosition(
                    {static_cast<int>(static_cast<float>(sprite->position.x) * scale + offsetX),
                     static_cast<int>(static_cast<float>(sprite->position.y) * scale + offsetY)});
            }
            kxCAnimatingSpriteComponent* animation = nullptr;
            // Animations take the same scale and offset through SetZoom.
            if (GetComponent(entity, animation) && animation->sprite)
                animation->sprite->SetZoom(scale, offsetX, offsetY);
        }
    }
}

void kxCEntityManager::SkipSceneMiniGame()
{
    EntityScene* scene = GetCurrentScene();
    // A scene without a mini-game help label has no mini-game to skip.
    if (!scene || MiniGameHelpLabel(scene->entities, mAct).IsEmpty())
        return;
    SolveMiniGamePieces(scene->entities);
    ApplyViewTransform();
    if (mHUD)
        mHUD->ShowMiniGameHelp(TString());
    CheckSceneComplete();
}

void kxCEntityManager::CheckSceneComplete()
{
    const EntityScene* scene = GetCurrentScene();
    if (!scene)
        return;
    // The flag is set both ways, so a scene with work left is marked incomplete again.
    mSceneComplete = !IsSceneUnfinished(scene);
}

bool kxCEntityManager::IsSceneUnfinished(const EntityScene* scene) const
{
    if (!scene)
        return false;
    // If any entity is listed for the act, every pending check is told that a list is needed.
    bool needsList = false;
    for (const kxIEntity* entity : scene->entities)
        needsList = needsList || IsListedForAct(entity, mAct);
    for (const kxIEntity* entity : scene->entities)
        if (IsEntityPending(needsList, mAct, entity))
            return true;
    return false;
}

bool kxCEntityManager::SceneHasWorkLeft(const EntityScene* scene)
{
    if (IsSceneUnfinished(scene))
        return true;
    // Beyond pending entities, an active hotspot also counts as work left.
    for (const kxIEntity* entity : scene->entities)
        if (IsActiveHotspot(scene->index, mAct, this, entity))
            return true;
    return false;
}

bool kxCEntityManager::IsSubSceneActive(const kxCSubSceneComponent* subScene)
{
    // Target 0 always counts as active. The search skips position 0, and a target with no matching
    // scene counts as inactive.
    if (subScene->targetScene == 0)
        return true;
    for (size_t i = 1; i < mScenes.size(); ++i)
        if (mScenes[i]->index == subScene->targetScene)
            return SceneHasWorkLeft(mScenes[i]);
    return false;
}

bool kxCEntityManager::AreSubScenesFinished()
{
    // Only scenes named by some entity as unfinished sub-scenes are checked; every other scene is
    // ignored.
    if (mScenes.empty())
        return true;
    std::vector<int> unfinished;
    for (EntityScene* scene : mScenes)
        for (kxIEntity* entity : scene->entities)
            CollectUnfinishedSubScene(unfinished, this, entity);
    for (EntityScene* scene : mScenes)
    {
        if (std::find(unfinished.begin(), unfinished.end(), scene->index) == unfinished.end())
            continue;
        if (IsSceneUnfinished(scene))
            return false;
    }
    return true;
}

void kxCEntityManager::StartSfxAnimations()
{
    for (EntityScene* scene : mScenes)
        for (kxIEntity* entity : scene->entities)
            HideSfxAnimation(entity);
}

// --- Building the level --------------------------------------------------------------------

void kxCEntityManager::AddEntity(const TString& name, int sceneIndex, int hookArgument)
{
    // The hook runs even when no entity can be created.
    PreCreateEntity(name, hookArgument);
    kxIEntity* entity = gEntityFactory ? gEntityFactory->CreateEntity(name) : nullptr;
    if (!entity)
        return;
    // A new scene starts only when the index differs from the last scene's, so entities of one
    // scene must be added one after another. A repeated index later on makes a second scene that
    // GetCurrentScene never finds first.
    if (mScenes.empty() || mScenes.back()->index != sceneIndex)
        mScenes.push_back(new EntityScene(sceneIndex));
    mScenes.back()->entities.push_back(entity);
}

void kxCEntityManager::InitEntity(const TString& layerName, const TString& folder)
{
    PreCreateEntity(layerName, 0);
    // The layer is applied to the most recently added entity.
    if (mScenes.empty() || mScenes.back()->entities.empty())
        return;
    InitEntityFromLayer(layerName, folder, mScenes.back()->entities.back());
}

bool kxCEntityManager::EntityNameMatches(const TString& name, const kxIEntity* entity)
{
    // Names match whole or from their first "-" on: "a-key" matches "b-key". Two names without any
    // "-" both give an empty part and so match.
    const TString entityName = GetEntityName(entity);
    if (entityName == name)
        return true;
    return DashPart(entityName) == DashPart(name);
}

kxIEntity* kxCEntityManager::FindEntityForLayer(kxCEntityManager* manager, const TString& layerName,
                                                int hookArgument)
{
    manager->PreCreateEntity(layerName, hookArgument);
    TString name = layerName;
    NormaliseEntityName(name);
    for (EntityScene* scene : manager->mScenes)
    {
        for (kxIEntity* entity : scene->entities)
        {
            kxCSpriteComponent* sprite = nullptr;
            // Only entities with attributes and a sprite component whose sprite is not yet created
            // are candidates; the first match in scene order wins.
            if (!entity->GetComponent(kxCAttributeComponent::StaticTypeId()) ||
                !GetComponent(entity, sprite) || sprite->sprite)
                continue;
            if (EntityNameMatches(name, entity))
                return entity;
        }
    }
    return nullptr;
}

void kxCEntityManager::SetUpFreshLevel()
{
    // Next-level keys and the controller's rules are read before any entity is initialised.
    ReadNextLevelSettings();
    if (mLevelSettings)
        mLevelController->ReadRules(*mLevelSettings);
    if (mScenes.empty())
        return;
    // Each entity first has its components initialised and then gets its act triggers. Mini-games
    // are set up after all entities, and act inheritance runs last so that the openers' act lists
    // are already filled.
    kxIEntity::FncComponentInitLua initLua(mLevelSettings);
    for (EntityScene* scene : mScenes)
    {
        for (size_t i = 0; i < scene->entities.size(); ++i)
        {
            scene->entities[i]->ForEachComponent(initLua);
            AttachActTriggers(mLevelSettings, mAct, scene->entities[i]);
        }
    }
    for (EntityScene* scene : mScenes)
        mLevelController->SetUpSceneMiniGames(scene, mLevelSettings, false);
    InheritSubSceneActs();
}

void kxCEntityManager::InheritSubSceneActs()
{
    for (EntityScene* scene : mScenes)
    {
        for (kxIEntity* opener : scene->entities)
        {
            kxCSubSceneComponent* subScene = nullptr;
            kxCActTriggerComponent* trigger = nullptr;
            if (!GetComponent(opener, subScene) || !GetComponent(opener, trigger))
                continue;
            const int target = subScene->targetScene;
            // Here targetScene is used as a position in mScenes; out-of-range targets are skipped.
            if (target < 0 || static_cast<size_t>(target) >= mScenes.size())
                continue;
            for (kxIEntity* entity : mScenes[static_cast<size_t>(target)]->entities)
            {
                const bool takesActs =
                    entity->GetComponent(kxCRandomSelectionComponent::StaticTypeId()) ||
                    entity->GetComponent(kxCInventoryComponent::StaticTypeId()) ||
                    entity->GetComponent(kxCCollectionListComponent::StaticTypeId());
                // Only entities that are selected, held or listed inherit, and an entity with its
                // own trigger keeps its own list.
                if (!takesActs || entity->GetComponent(kxCActTriggerComponent::StaticTypeId()))
                    continue;
                kxCActTriggerComponent* inherited = dynamic_cast<kxCActTriggerComponent*>(
                    entity->AddComponent(kxCActTriggerComponent::StaticTypeId()));
                if (!inherited)
                    continue;
                // The new trigger is initialised before the opener's acts are copied into it.
                inherited->Init();
                inherited->CopyActsFrom(*trigger);
            }
        }
    }
}

void kxCEntityManager::PostLoadScenes()
{
    // All of a scene's components finish loading before its mini-games are restored.
    kxIEntity::FncComponentPostLoad postLoad;
    for (EntityScene* scene : mScenes)
    {
        for (size_t i = 0; i < scene->entities.size(); ++i)
            scene->entities[i]->ForEachComponent(postLoad);
        mLevelController->RestoreSceneMiniGames(scene);
    }
}

void kxCEntityManager::StartDebugParticle()
{
    if (!mLevelSettings)
        return;
    const TString script = mLevelSettings->GetString("debugParticleTest");
    if (script.IsEmpty())
        return;
    mDebugParticle = kxCParticleManager::Instance()->CreateParticleSprite(script);
    if (!mDebugParticle)
        return;
    mDebugParticle->SetLayer(4);
    // Missing position settings default to 0.
    mDebugParticle->SetPosition(
        {mLevelSettings->GetInt("debugParticleX", 0), mLevelSettings->GetInt("debugParticleY", 0)});
    mDebugParticle->AddToScene();
}

void kxCEntityManager::CheckSkipScene()
{
    // A scene is skipped when any of its entities has a skip component, or when the level is a
    // single scene holding one entity.
    bool skip = false;
    if (const EntityScene* scene = GetCurrentScene())
        for (const kxIEntity* entity : scene->entities)
            skip = skip || entity->GetComponent(kxCSkipComponent::StaticTypeId()) != nullptr;
    if (!skip)
        skip = mScenes.size() == 1 && mScenes.front()->entities.size() == 1;
    if (!skip)
        return;
    mPlayFinale = false;
    // The controller jumps to the post conversation only from an earlier state; this relies on the
    // states being ordered.
    if (mLevelController->GetCompletionState() < kxILevelController::kPostConversation)
    {
        mLevelController->SetCompletionState(kxILevelController::kPostConversation);
        mLevelController->LockRotatePieces();
    }
    mSceneComplete = true;
}

void kxCEntityManager::ApplyRandomSelections(int capacity)
{
    std::vector<SceneEntities> scenes;
    for (EntityScene* scene : mScenes)
        scenes.push_back(scene->entities);
    TS50::ApplyRandomSelections(scenes, capacity, mAct);
}

bool kxCEntityManager::ApplyRandomSelectionsForAct()
{
    std::vector<SceneEntities> scenes;
    int current = -1;
    for (size_t i = 0; i < mScenes.size(); ++i)
    {
        scenes.push_back(mScenes[i]->entities);
        // current is the position of the current scene, or -1 when none matches.
        if (current < 0 && mScenes[i]->index == mCurrentSceneIndex)
            current = static_cast<int>(i);
    }
    kxIFindList* list = GetListPanel();
    // Without a panel the entry count passed on is 0.
    return TS50::ApplyRandomSelectionsForAct(scenes, mAct, current,
                                             list ? list->GetEntryCount() : 0);
}

bool kxCEntityManager::ShowNextPendingItem()
{
    return mInventory->ShowNextPendingItem(GetCurrentScene());
}

bool kxCEntityManager::RequestHint()
{
    if (!gHintManager || !gHintManager->ShowHint())
        return false;
    // Services hear of a hint only when one was actually shown.
    GetPlayServices()->OnHintShown();
    return true;
}

int kxCEntityManager::GetCursorFrame() const
{
    return mCursorManager ? mCursorManager->GetCursorFrame() : 0;
}

// --- Acts and conversations ----------------------------------------------------------------

TString kxCEntityManager::NextLevelKey(int act)
{
    // Example: act 2 gives "ACT2NextLev".
    return TString::Format("ACT%dNextLev", act);
}

void kxCEntityManager::ReadNextLevelSettings()
{
    if (!mLevelSettings)
        return;
    // Acts 0 to kMaxActs - 1 are read; empty settings are not stored, and emplace keeps the first
    // value for a key.
    for (int act = 0; act < kMaxActs; ++act)
    {
        const TString key = NextLevelKey(act);
        const TString value = mLevelSettings->GetString(key);
        if (value.IsNotEmpty())
            mLevelVariables.emplace(key, value);
    }
}

void kxCEntityManager::AdvanceAct()
{
    // The key is that of the act being left. mAct advances and the pre conversation is re-armed
    // even when no next level is set.
    const TString key = NextLevelKey(mAct);
    ++mAct;
    mPlayPreConversation = true;
    const auto next = mLevelVariables.find(key);
    if (next == mLevelVariables.end())
        return;
    mNextLevelPending = true;
    // A next level for the finished act marks the change pending and switches scene to it.
    kxCHOGCore::Instance()->ChangeScene(next->second);
}

TString kxCEntityManager::ConversationBase(const TString& levelName)
{
    TString base = levelName;
    const int slash = FindLast(base, "/");
    // Example: "levels/hall.xml" gives "hall".
    if (slash >= 0)
        base = base.Substring(slash + 1);
    const int dot = FindLast(base, ".");
    if (dot >= 0)
        base = base.Substring(0, dot);
    return base;
}

TString kxCEntityManager::PreConversationId(const TString& levelName, int act)
{
    const TString id = ConversationBase(levelName) + "-pre";
    // Act 1 or lower gives "hall-pre"; act 2 gives "ACT2-hall-pre".
    return act > 1 ? TString::Format("ACT%d-%s", act, id.CStr()) : id;
}

TString kxCEntityManager::PostConversationId(const TString& levelName, int act)
{
    const TString base = ConversationBase(levelName);
    // Act 2 gives "ACT2-hall", and act 1 gives plain "hall".
    return act > 1 ? TString::Format("ACT%d-%s", act, base.CStr()) : base;
}

void kxCEntityManager::StartPreConversation()
{
    // The flag is not cleared here, so each call while it is set opens the conversation again.
    if (!mPlayPreConversation)
        return;
    kxIPlayServices* services = GetPlayServices();
    const TString id = PreConversationId(mLevelName, mAct);
    if (services->ConversationExists(id))
        services->OpenConversation(id);
}

void kxCEntityManager::StartPostConversation()
{
    kxIPlayServices* services = GetPlayServices();
    TString id = PostConversationId(mLevelName, mAct);
    // When the plain id has no conversation, "hall-post" is tried; if neither exists, nothing
    // opens.
    if (!services->ConversationExists(id))
        id += "-post";
    if (services->ConversationExists(id))
        services->OpenConversation(id);
}

} // namespace TS50
