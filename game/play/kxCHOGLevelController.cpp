/*
 * Drives the end of a level as a state machine over mCompletionState. It is entered through
 * BeginCompletion, BeginCompletionAtConversation or SkipMiniGame and advanced by Update. The
 * sparkle targets collected from the scene serve every finale step: they are gathered at entry,
 * reset in position and state once the running sparkles finish, and then started by a diagonal
 * front that grows with elapsed time. Screens and the conversation are waited on through the
 * window manager, and the outro movie through the level window.
 */
#include "game/play/kxCHOGLevelController.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIBoomerangComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/kxIParticleSprite.h"

#include <algorithm>

namespace TS50
{

namespace
{

kxCHOGGameLevel* FindLevelWindow()
{
    return gWindowManager ? dynamic_cast<kxCHOGGameLevel*>(
                                gWindowManager->FindWindow(kxCGame::kLevelWindowName))
                          : nullptr;
}

} // namespace

kxCHOGLevelController::kxCHOGLevelController(kxCEntityManager* owner) : mOwner(owner) {}

void kxCHOGLevelController::Update(int ms)
{
    // Negative time counts as none.
    const uint32_t step = ms > 0 ? static_cast<uint32_t>(ms) : 0;
    // Each step runs when the state has its value at the moment of its test, so one call
    // passes through every state that need not wait.
    if (mCompletionState == SkipDelay)
    {
        // Example: a 1500 countdown with 16 ms steps returns for 93 calls and moves on during the
        // 94th. A step equal to what is left returns with 0 remaining, so the move happens on a
        // later call with positive time.
        if (step <= mCountdown)
        {
            mCountdown -= step;
            return;
        }
        mCountdown = 0;
        mCompletionState = WaitSparkles;
    }
    if (mCompletionState == Completed)
        mCompletionState = WaitSparkles;
    if (mCompletionState == WaitSparkles && AllSparklesIdle())
    {
        // With no targets the sweep is skipped.
        if (PrepareSparkleTargets())
        {
            mCompletionState = FinaleSweep;
            mFinaleTimer = 0.0f;
        }
        else
            mCompletionState = WaitFinale;
    }
    if (mCompletionState == FinaleSweep && SweepSparkles(step))
        mCompletionState = WaitFinale;
    // A skipped mini-game goes straight to the conversation and misses both screens.
    if (mCompletionState == WaitFinale && AllSparklesIdle())
        mCompletionState = mSkipped ? PostConversation : OpenCongrats;
    if (mCompletionState == OpenCongrats)
        OpenScreen("congratsLayoutFile", WaitCongrats, OpenReward);
    if (mCompletionState == WaitCongrats)
        WaitForWindow(kCongratsWindowName, OpenReward);
    if (mCompletionState == OpenReward)
        OpenScreen("rewardLayoutFile", WaitReward, PostConversation);
    if (mCompletionState == WaitReward)
        WaitForWindow(kRewardWindowName, PostConversation);
    if (mCompletionState == PostConversation)
    {
        mOwner->StartPostConversation();
        mCompletionState = WaitConversation;
    }
    if (mCompletionState == WaitConversation)
        WaitForWindow(kConversationWindowName, CollectInventory);
    // The state stays here for as long as ShowNextPendingItem returns false.
    if (mCompletionState == CollectInventory && mOwner->ShowNextPendingItem())
        mCompletionState = OutroMovie;
    if (mCompletionState == OutroMovie)
        StartOutroMovie();
    if (mCompletionState == WaitOutroMovie)
        WaitForOutroMovie();
}

void kxCHOGLevelController::OpenScreen(const char* settingKey, int waitState, int nextState)
{
    kxCAttributeSet* settings = mOwner->GetLevelSettings();
    const TString layout = settings ? settings->GetString(settingKey) : TString();
    // A missing settings set or an empty setting skips the screen.
    if (layout.IsEmpty())
    {
        mCompletionState = nextState;
        return;
    }
    // A layout that cannot be built opens nothing; the wait then ends at once.
    if (gWindowManager)
        gWindowManager->LoadLayout(layout, true, gRootWindow);
    mCompletionState = waitState;
}

void kxCHOGLevelController::WaitForWindow(const char* windowName, int nextState)
{
    // The wait ends only once no window of that name exists and the window manager has nothing
    // pending.
    if (!gWindowManager ||
        (!gWindowManager->FindWindow(windowName) && gWindowManager->GetPendingCount() == 0))
        mCompletionState = nextState;
}

// Without the level window there is no movie to start or wait for; the state stays in
// WaitOutroMovie rather than ending a level that is not there.
void kxCHOGLevelController::StartOutroMovie()
{
    mCompletionState = WaitOutroMovie;
    kxCHOGGameLevel* level = FindLevelWindow();
    if (!level)
        return;
    // A level that plays no movie moves on at once; otherwise the screen fade is made opaque while
    // the movie runs.
    if (!level->PlayOutroMovie())
        mCompletionState = NextLevel;
    else if (kxIScreenFade* fade = FindScreenFade())
        fade->SetOpaque();
}

void kxCHOGLevelController::WaitForOutroMovie()
{
    kxCHOGGameLevel* level = FindLevelWindow();
    if (!level)
        return;
    const std::shared_ptr<kxIMovie>& movie = level->GetMovie();
    // A missing or finished movie ends the level.
    if (!movie || movie->IsFinished())
        mCompletionState = NextLevel;
}

bool kxCHOGLevelController::BeginCompletion(EntityScene* scene)
{
    // True tells the caller that completion is already under way.
    if (mCompletionState != Playing)
        return true;
    mCompletionState = Completed;
    BuildSparkleTargets(scene);
    LockRotatePieces();
    return false;
}

void kxCHOGLevelController::BeginCompletionAtConversation()
{
    // States numbered at or above PostConversation are left unchanged.
    if (mCompletionState >= PostConversation)
        return;
    mCompletionState = PostConversation;
    LockRotatePieces();
}

void kxCHOGLevelController::SkipMiniGame(EntityScene* scene)
{
    if (mCompletionState == SkipDelay)
        return;
    if (scene)
        for (kxIEntity* entity : scene->entities)
        {
            const std::vector<kxIComponent*> pieces = GetComponents<kxIBoomerangComponent>(entity);
            // Only the first boomerang component of each entity is solved.
            if (!pieces.empty())
                static_cast<kxIBoomerangComponent*>(pieces.front())->Solve();
        }
    // mSkipped later routes WaitFinale past both screens. Targets are rebuilt and solved dots
    // relinked straight away, while the delay runs.
    mSkipped = true;
    mCountdown = kSkipDelayMs;
    mCompletionState = SkipDelay;
    BuildSparkleTargets(scene);
    RelinkJoinTheDots(scene);
}

void kxCHOGLevelController::BuildSparkleTargets(EntityScene* scene)
{
    // Cleared first, so a second call replaces the list rather than adding to it. A null scene
    // leaves the list empty, and the finale is then skipped.
    mSparkleTargets.clear();
    if (!scene)
        return;
    for (kxIEntity* entity : scene->entities)
    {
        kxCMinigameSparkleComponent* sparkle = nullptr;
        // Found items fly their sparkles to the find list; they take no part in the finale.
        if (GetComponent(entity, sparkle) &&
            !entity->GetComponent(kxCRouletteComponent::StaticTypeId()) &&
            !entity->GetComponent(kxCCollectionListComponent::StaticTypeId()))
            mSparkleTargets.push_back({sparkle, 0, 0});
    }
}

bool kxCHOGLevelController::PrepareSparkleTargets()
{
    for (SparkleTarget& target : mSparkleTargets)
    {
        kxCSpriteComponent* sprite = nullptr;
        // A target whose entity has no sprite keeps its earlier coordinates, which are 0 and 0 for
        // a new target.
        if (GetComponent(target.sparkle->GetOwner(), sprite))
        {
            target.x = sprite->position.x;
            target.y = sprite->position.y;
        }
        if (target.sparkle->state == kxCMinigameSparkleComponent::kPlaying &&
            target.sparkle->sprite)
            target.sparkle->sprite->RemoveFromScene();
        // Every target is idle afterwards, so the sweep can start each one.
        target.sparkle->state = kxCMinigameSparkleComponent::kIdle;
    }
    return !mSparkleTargets.empty();
}

bool kxCHOGLevelController::AllSparklesIdle() const
{
    // True for an empty list.
    return std::none_of(mSparkleTargets.begin(), mSparkleTargets.end(),
                        [](const SparkleTarget& target)
                        { return target.sparkle->state == kxCMinigameSparkleComponent::kPlaying; });
}

bool kxCHOGLevelController::SweepSparkles(uint32_t ms)
{
    mFinaleTimer += static_cast<float>(ms);
    // Clamped to exactly kFinaleMs so that the equality at the end holds once time runs out.
    if (mFinaleTimer >= kFinaleMs)
        mFinaleTimer = kFinaleMs;
    // The wave front: a target starts once the front has passed both its coordinates.
    const int front = static_cast<int>(mFinaleTimer * kFinaleReach / kFinaleMs);
    for (SparkleTarget& target : mSparkleTargets)
        if (target.sparkle->state == kxCMinigameSparkleComponent::kIdle && target.x <= front &&
            target.y <= front)
            target.sparkle->Play(kFinaleParticle);
    return mFinaleTimer == kFinaleMs;
}

} // namespace TS50
