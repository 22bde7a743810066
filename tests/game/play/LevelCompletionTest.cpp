// The level's completion sequence: the finale's sparkle sweep, the congratulation and reward
// screens, the closing conversation, the pending inventory screens and the end state the
// entity manager moves on from, with and without each of them, and the mini-game skip.
#include "tests/game/play/PlayTestSupport.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/kxIParticleSprite.h"
#include "game/play/kxCHOGInventory.h"
#include "game/play/kxCHOGLevelController.h"
#include "game/play/kxCHOGPlayServices.h"

using namespace TS50;
using State = kxCHOGLevelController::CompletionState;

namespace
{

// An effect that is only ever started.
class TParticle : public kxIParticleSprite
{
public:
    void SetScale(float) override {}
    unsigned GetHeight() override { return 0; }
    unsigned GetWidth() override { return 0; }
    int GetLayer() override { return 0; }
    void SetLayer(int) override {}
    void SetPosition(const TVec2i&) override {}
    TVec2i GetPosition() override { return {}; }
    void SetColour(std::shared_ptr<kxIColour>) override {}
    void SetVisible(bool) override {}
    bool IsVisible() override { return true; }
    bool IsInScene() override { return inScene; }
    void RemoveFromScene() override { inScene = false; }
    void AddToScene() override { inScene = true; }
    void Update(int) override {}
    void Reset() override {}
    void SetEmitterPosition(const TVec2i&) override {}
    TVec2i GetEmitterPosition() override { return {}; }
    void Start() override { ++starts; }
    bool IsFinished() override { return false; }
    bool IsValid() override { return true; }

    bool inScene = false;
    int starts = 0;
};

class TEntity : public kxIEntity
{
};

// An entity with a sprite at (x, y) and a sparkle whose effect is a TParticle.
kxIEntity* MakeSparkling(int x, int y)
{
    auto* entity = new TEntity();
    auto* sprite = new kxCSpriteComponent(entity);
    sprite->position = TVec2i(x, y);
    entity->InsertComponent(kxCSpriteComponent::StaticTypeId(), sprite);
    auto* sparkle = new kxCMinigameSparkleComponent(entity);
    sparkle->sprite = std::make_shared<TParticle>();
    entity->InsertComponent(kxCMinigameSparkleComponent::StaticTypeId(), sparkle);
    return entity;
}

kxCMinigameSparkleComponent* SparkleOf(const EntityScene& scene, size_t i)
{
    kxCMinigameSparkleComponent* sparkle = nullptr;
    GetComponent(scene.entities.at(i), sparkle);
    return sparkle;
}

// Play services whose inventory still has pending items to show, one per call.
class TPendingServices : public kxCHOGPlayServices
{
public:
    class TInventory : public kxCHOGInventory
    {
    public:
        TInventory(kxIHUD* hud, int& pending) : kxCHOGInventory(hud), mPending(pending) {}
        bool ShowNextPendingItem(EntityScene*) override { return mPending-- <= 0; }

    private:
        int& mPending;
    };
    kxIInventory* CreateInventory(kxIHUD* hud) override { return new TInventory(hud, pending); }

    int pending = 0;
};

const char* Name(int state)
{
    static const char* const kNames[] = {
        "Playing",    "Completed",        "WaitSparkles",     "FinaleSweep",
        "WaitFinale", "OpenCongrats",     "WaitCongrats",     "OpenReward",
        "WaitReward", "PostConversation", "WaitConversation", "CollectInventory",
        "OutroMovie", "WaitOutroMovie",   "NextLevel",        "SkipDelay"};
    return state >= 0 && state < 16 ? kNames[state] : "?";
}

class LevelCompletion : public playtest::PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        SetPlayServices(&mServices);
        Restart();
    }
    // A new level over an empty scene, with no conversation texts and nothing pending.
    void Restart()
    {
        if (mLevel)
            gWindowManager->CloseWindow(false, mLevel);
        for (kxIEntity* entity : mScene.entities)
            delete entity;
        mScene.entities.clear();
        strings.texts.clear();
        mServices.pending = 0;
        mLevel = OpenLevel();
        mController =
            static_cast<kxCHOGLevelController*>(mLevel->GetEntityManager()->GetLevelController());
    }
    void TearDown() override
    {
        InstallPlayServices();
        PlayTest::TearDown();
    }

    // One update; then, as the player and the effects would: every playing sparkle ends, an
    // open congratulation or reward screen is closed, the conversation's button is pressed.
    // The state after the update, when it differs from the last one.
    void Step(int ms, std::string& trace)
    {
        mController->Update(ms);
        const std::string state = Name(mController->GetCompletionState());
        if (!trace.ends_with(state))
            trace += (trace.empty() ? "" : " ") + state;
        for (const auto& target : mController->GetSparkleTargets())
            if (target.sparkle->state == kxCMinigameSparkleComponent::kPlaying)
                target.sparkle->state = kxCMinigameSparkleComponent::kStopped;
        for (const char* screen : {"CongratsWindow", "WellDoneWindow"})
            gWindowManager->CloseWindow(false, Find(screen));
        if (kxCWindow* conversation = Find("ConversationPanel"))
            Press(conversation, "ConversatoinPanleDoneButton");
    }

    TPendingServices mServices;
    playtest::TLevel* mLevel = nullptr;
    kxCHOGLevelController* mController = nullptr;
    EntityScene mScene;
};

TEST_F(LevelCompletion, RunsEachStepThatTheLevelHasThroughToTheNextLevel)
{
    struct Case
    {
        const char* name;
        bool screens;
        bool conversation;
        int pending;
        bool sparkle;
        bool skip;
        const char* trace;
    };
    const Case cases[] = {
        {"nothing", false, false, 0, false, false, "NextLevel"},
        {"screens", true, false, 0, false, false, "WaitCongrats WaitReward NextLevel"},
        {"conversation", false, true, 0, false, false, "WaitConversation NextLevel"},
        {"pending items", false, false, 2, false, false, "CollectInventory NextLevel"},
        {"finale", true, false, 0, true, false, "FinaleSweep WaitCongrats WaitReward NextLevel"},
        // Skipped in the sweep: the delay, then the finale again and no screens.
        {"skip", true, true, 0, true, true, "SkipDelay FinaleSweep WaitConversation NextLevel"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        kxCAttributeSet* settings = mLevel->GetLevelSettings();
        if (c.screens)
        {
            settings->Set("congratsLayoutFile", "gui/layouts/game/congrats.txt");
            settings->Set("rewardLayoutFile", "gui/layouts/game/levelResult.txt");
        }
        if (c.conversation)
        {
            strings.texts["democ1m1"] = "We are done here.";
            strings.texts["democ2m2"] = "Let us go down.";
        }
        mServices.pending = c.pending;
        if (c.sparkle)
            mScene.entities.push_back(MakeSparkling(100, 50));

        EXPECT_FALSE(mController->BeginCompletion(&mScene));
        std::string trace;
        if (c.skip)
        {
            Step(16, trace);
            ASSERT_EQ(mController->GetCompletionState(), State::FinaleSweep);
            trace.clear();
            mController->SkipMiniGame(&mScene);
            EXPECT_EQ(mController->GetSparkleTargets().size(), 1u);
            Step(1000, trace);
            // The update that outlasts the delay goes on at once.
            Step(600, trace);
        }
        for (int i = 0; i < 20 && mController->GetCompletionState() != State::NextLevel; ++i)
            Step(1000, trace);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(Find("ConversationPanel"), nullptr);
        EXPECT_EQ(gWindowManager->GetPendingCount(), 0);
    }
}

TEST_F(LevelCompletion, StartsOnceAndLocksTheRotatePieces)
{
    EXPECT_FALSE(mController->BeginCompletion(&mScene));
    EXPECT_EQ(mController->GetCompletionState(), State::Completed);
    for (int state : {1, 4, 9, 14, 15})
    {
        mController->SetCompletionState(state);
        EXPECT_TRUE(mController->BeginCompletion(&mScene));
        EXPECT_EQ(mController->GetCompletionState(), state);
    }
    // Only a level still short of its conversation goes straight to it.
    for (auto [from, to] : {std::pair{0, 9}, {8, 9}, {10, 10}, {15, 15}})
    {
        mController->SetCompletionState(from);
        mController->BeginCompletionAtConversation();
        EXPECT_EQ(mController->GetCompletionState(), to) << from;
    }
}

TEST_F(LevelCompletion, TheFinaleSweepsDiagonallyOverTheScreenInTwoSeconds)
{
    for (auto [x, y] : {std::pair{0, 0}, {1024, 0}, {1100, 5}, {300, 700}})
        mScene.entities.push_back(MakeSparkling(x, y));
    // A found item (with a find-list entry) keeps its sparkle for its flight to the list.
    kxIEntity* found = MakeSparkling(10, 10);
    found->InsertComponent(kxCCollectionListComponent::StaticTypeId(),
                           new kxCCollectionListComponent(found));
    mScene.entities.push_back(found);
    SparkleOf(mScene, 0)->state = kxCMinigameSparkleComponent::kStopped;
    mController->BuildSparkleTargets(&mScene);
    ASSERT_EQ(mController->GetSparkleTargets().size(), 4u);
    ASSERT_TRUE(mController->PrepareSparkleTargets());
    EXPECT_EQ(mController->GetSparkleTargets()[3].y, 700);
    EXPECT_EQ(SparkleOf(mScene, 0)->state, kxCMinigameSparkleComponent::kIdle);

    auto playing = [&]
    {
        std::string which;
        for (size_t i = 0; i < mScene.entities.size(); ++i)
            which +=
                SparkleOf(mScene, i)->state == kxCMinigameSparkleComponent::kPlaying ? '*' : '.';
        return which;
    };
    // The front is at timer x 1024 / 2000: 8, 700, 1023, then 1024 for good.
    EXPECT_FALSE(mController->SweepSparkles(16));
    EXPECT_EQ(playing(), "*....");
    EXPECT_FALSE(mController->SweepSparkles(1352));
    EXPECT_EQ(playing(), "*..*.");
    EXPECT_FALSE(mController->SweepSparkles(631));
    EXPECT_EQ(playing(), "*..*.");
    EXPECT_TRUE(mController->SweepSparkles(5000));
    EXPECT_FLOAT_EQ(mController->GetFinaleTimer(), 2000.0f);
    EXPECT_EQ(playing(), "**.*.");
    EXPECT_FALSE(mController->AllSparklesIdle());

    // A sparkle still playing when the finale is prepared again leaves the scene first.
    auto* effect = static_cast<TParticle*>(SparkleOf(mScene, 0)->sprite.get());
    ASSERT_TRUE(effect->inScene);
    mController->PrepareSparkleTargets();
    EXPECT_FALSE(effect->inScene);
    EXPECT_TRUE(mController->AllSparklesIdle());
}

TEST_F(LevelCompletion, TheSkipSolvesTheScenesPiecesOnce)
{
    kxIEntity* gear = MakeSparkling(500, 400);
    auto* rotate = new kxCRotateComponent(gear);
    gear->InsertComponent(kxCRotateComponent::StaticTypeId(), rotate);
    rotate->steps = 4;
    rotate->step = 2;
    mScene.entities.push_back(gear);

    mController->SkipMiniGame(&mScene);
    EXPECT_TRUE(rotate->IsSolved());
    EXPECT_TRUE(mController->IsSkipped());
    EXPECT_EQ(mController->GetCountdown(), 1500u);
    rotate->step = 1;
    mController->Update(500);
    // A second skip during the delay changes nothing.
    mController->SkipMiniGame(&mScene);
    EXPECT_EQ(rotate->step, 1);
    EXPECT_EQ(mController->GetCountdown(), 1000u);
}

} // namespace
