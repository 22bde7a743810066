#pragma once

// The level's mini-game and completion controller, one per level, owned by the entity
// manager. The completion runs as three steps (started, the post-level conversation, ended)
// without finale effects for now. The mini-game half (kxCHOGLevelControllerMiniGames.cpp) holds
// the piece groups of every scene, the level's rule bytes and the player's selection, and routes
// clicks to the pieces.

#include "game/entities/kxILevelController.h"

#include <memory>
#include <vector>

namespace TS50
{

class kxCEntityManager;
class kxIAnimatingSprite;

class kxCHOGLevelController : public kxILevelController
{
public:
    using PieceGroups = std::vector<std::vector<kxIEntity*>>;

    static constexpr int kStarted = 1;

    explicit kxCHOGLevelController(kxCEntityManager* owner);
    ~kxCHOGLevelController() override;

    void Update(int ms) override;
    bool BeginCompletion(EntityScene* scene) override;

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
    void SetUpSceneMiniGames(EntityScene* scene, kxCAttributeSet* settings, bool keepLayout) override;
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
    kxCEntityManager* mOwner;

    PieceGroups mGroups;
    kxIEntity* mSelection = nullptr;
    int mToleranceX = kTolerance;
    int mToleranceY = kTolerance;
    unsigned char mRules[5] = {0, 0, 0, 0, 0};
    std::vector<kxIEntity*> mSavedSceneOrder;
    std::shared_ptr<kxIAnimatingSprite> mCross;
};

} // namespace TS50
