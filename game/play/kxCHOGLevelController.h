#pragma once

// The level's mini-game and completion controller. For now the least form: it gathers the
// mini-game pieces of a scene into groups, passes clicks to them, and runs the completion as
// three steps (started, the post-level conversation, ended) without finale effects.

#include "game/entities/kxILevelController.h"

#include <vector>

namespace TS50
{

class kxCEntityManager;

class kxCHOGLevelController : public kxILevelController
{
public:
    using PieceGroups = std::vector<std::vector<kxIEntity*>>;

    static constexpr int kStarted = 1;
    static constexpr int kTolerance = 40;

    explicit kxCHOGLevelController(kxCEntityManager* owner);

    void Update(int ms) override;
    bool BeginCompletion(EntityScene* scene) override;
    bool ClickJigsawPiece(kxIEntity* entity, EntityScene* scene) override;
    bool DropJigsawPiece(kxIEntity* entity, EntityScene* scene) override;
    void ReadRules(const kxCAttributeSet& settings) override;
    void ResetSelections(EntityScene* scene) override;
    void SelectPiece(kxIEntity* entity) override;
    void SetUpSceneMiniGames(EntityScene* scene, kxCAttributeSet* settings, bool keepLayout) override;
    void RestoreSceneMiniGames(EntityScene* scene) override;
    void LockRotatePieces() override;

    const PieceGroups& GetGroups() const { return mGroups; }
    kxIEntity* GetSelection() const { return mSelection; }
    const unsigned char* GetRules() const { return mRules; }

private:
    // Appends the scene's pieces, one group per piece family present.
    void GatherPieces(EntityScene* scene);

    kxCEntityManager* mOwner;
    PieceGroups mGroups;
    kxIEntity* mSelection = nullptr;
    int mToleranceX = kTolerance;
    int mToleranceY = kTolerance;
    unsigned char mRules[5] = {0, 0, 0, 0, 0};
};

} // namespace TS50
