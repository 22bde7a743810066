#pragma once

// The level's mini-game and completion controller, one per level, made and owned by the
// entity manager.
//
// The mini-game half (kxCHOGLevelControllerMiniGames.cpp) holds the piece groups of every
// scene, the level's rule bytes and the player's selection, and routes clicks to the pieces.
//
// The completion half runs the level's end once the entity manager starts it: a sparkle finale
// that sweeps diagonally over the screen in two seconds, the congratulation and reward screens
// the level settings name ("congratsLayoutFile", "rewardLayoutFile"), the closing conversation,
// the collect-inventory screens of items still pending and the outro movie. Each screen is
// waited for until no window of its name is open and nothing waits to be attached. The last
// state, NextLevel, is the entity manager's cue to move on to the next act or level. A
// mini-game skip solves the scene's pieces and, after a short delay, runs the finale without
// the two screens.

#include "game/entities/kxILevelController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class kxCEntityManager;
class kxCMinigameSparkleComponent;
class kxIAnimatingSprite;

class kxCHOGLevelController : public kxILevelController
{
public:
    using PieceGroups = std::vector<std::vector<kxIEntity*>>;

    explicit kxCHOGLevelController(kxCEntityManager* owner);
    ~kxCHOGLevelController() override;

    // --- Completion ------------------------------------------------------------------------
    enum CompletionState : int32_t
    {
        Playing = kPlaying,
        Completed = 1,
        WaitSparkles = 2,
        FinaleSweep = 3,
        WaitFinale = 4,
        OpenCongrats = 5,
        WaitCongrats = 6,
        OpenReward = 7,
        WaitReward = 8,
        PostConversation = kPostConversation,
        WaitConversation = 10,
        CollectInventory = 11,
        OutroMovie = 12,
        WaitOutroMovie = 13,
        NextLevel = kSequenceEnded,
        SkipDelay = 15,
    };

    // A sparkle of the finale and its entity's sprite position when the finale starts.
    struct SparkleTarget
    {
        kxCMinigameSparkleComponent* sparkle = nullptr;
        int32_t x = 0;
        int32_t y = 0;
    };

    static constexpr uint32_t kSkipDelayMs = 1500;
    static constexpr float kFinaleMs = 2000.0f;
    // The sweep's diagonal runs over the 1024 by 768 screen.
    static constexpr float kFinaleReach = 1024.0f;
    static constexpr const char* kFinaleParticle = "particles/sparkle.lua";
    static constexpr const char* kCongratsWindowName = "CongratsWindow";
    static constexpr const char* kRewardWindowName = "WellDoneWindow";
    static constexpr const char* kConversationWindowName = "ConversationPanel";

    // One step of the completion sequence; one call may pass through several states.
    void Update(int ms) override;
    // From Playing: Completed, with the scene's finale sparkles and the rotate pieces locked
    // (false). In any other state nothing changes (true).
    bool BeginCompletion(EntityScene* scene) override;
    // Before PostConversation: straight to it (no finale, no screens), rotate pieces locked.
    void BeginCompletionAtConversation() override;
    // Solves the scene's pieces and runs the finale after a delay, without the two screens;
    // nothing while a skip delay runs.
    void SkipMiniGame(EntityScene* scene);

    // The scene's entities with a sparkle that are neither roulette nor find-list items.
    void BuildSparkleTargets(EntityScene* scene);
    // Positions taken, sparkles idle; true when there is a target.
    bool PrepareSparkleTargets();
    bool AllSparklesIdle() const;
    // Advances the finale; true once it has run its whole time.
    bool SweepSparkles(uint32_t ms);

    const std::vector<SparkleTarget>& GetSparkleTargets() const { return mSparkleTargets; }
    float GetFinaleTimer() const { return mFinaleTimer; }
    bool IsSkipped() const { return mSkipped; }
    uint32_t GetCountdown() const { return mCountdown; }

    // --- Mini-games ------------------------------------------------------------------------
    static constexpr int kTolerance = 40;
    static constexpr const char* kCrossAnimation = "diff/cross.xml";
    static constexpr const char* kFailSound = "audio/sfx/fail.ogg";

    // Lifts a jigsaw piece and draws it above the scene until it is put down.
    bool PickUpJigsawPiece(kxIEntity* entity, EntityScene* scene) override;
    // Fits the held piece or sends it back; with the ordered rule the scene's order before the
    // pick-up comes back.
    bool PutDownJigsawPiece(kxIEntity* entity, EntityScene* scene) override;
    void LinkRotatePieces(EntityScene* scene, const kxCAttributeSet& settings) override;
    void ReadRules(const kxCAttributeSet& settings) override;
    void ResetSelections(EntityScene* scene) override;
    void SelectPiece(kxIEntity* entity) override;
    void ShowWrongDifference(const TVec2i& pos, EntityScene* scene) override;
    void SetUpSceneMiniGames(EntityScene* scene, kxCAttributeSet* settings,
                             bool keepLayout) override;
    void RestoreSceneMiniGames(EntityScene* scene) override;
    void LockRotatePieces() override;
    // Joins the scene's joined dots again, from the last to the first, so that every dot's
    // link to the one before it is rebuilt.
    void RelinkJoinTheDots(EntityScene* scene);

    PieceGroups& GetGroups() { return mGroups; }
    const PieceGroups& GetGroups() const { return mGroups; }
    kxIEntity* GetSelection() const { return mSelection; }
    const unsigned char* GetRules() const { return mRules; }
    // The scene's entity order before the last pick-up.
    std::vector<kxIEntity*>& GetSavedSceneOrder() { return mSavedSceneOrder; }
    kxIAnimatingSprite* GetWrongDifferenceCross() const { return mCross.get(); }

private:
    // The completion steps that wait on a screen: when the layout of the setting opens, the
    // wait state; else the next state.
    void OpenScreen(const char* settingKey, int waitState, int nextState);
    void WaitForWindow(const char* windowName, int nextState);
    void StartOutroMovie();
    void WaitForOutroMovie();

    uint32_t mCountdown = 0;
    kxCEntityManager* mOwner;

    PieceGroups mGroups;
    std::vector<SparkleTarget> mSparkleTargets;
    float mFinaleTimer = 0.0f;
    bool mSkipped = false;
    kxIEntity* mSelection = nullptr;
    int mToleranceX = kTolerance;
    int mToleranceY = kTolerance;
    unsigned char mRules[5] = {0, 0, 0, 0, 0};
    std::vector<kxIEntity*> mSavedSceneOrder;
    std::shared_ptr<kxIAnimatingSprite> mCross;
};

} // namespace TS50
