#pragma once

// The level's mini-game and completion controller as the entity manager drives it. The
// controller belongs to the play layer; this base does nothing, so a level runs (and never
// completes on its own) when no play layer is installed.

#include "game/framework/TVec2i.h"

namespace TS50
{

class kxCAttributeSet;
class kxIEntity;
struct EntityScene;

class kxILevelController
{
public:
    // Completion states the entity manager acts on.
    static constexpr int kPlaying = 0;
    static constexpr int kPostConversation = 9;
    static constexpr int kSequenceEnded = 14;

    virtual ~kxILevelController() = default;

    int GetCompletionState() const { return mCompletionState; }
    void SetCompletionState(int state) { mCompletionState = state; }

    // One step of the completion sequence.
    virtual void Update(int /*ms*/) {}
    // From state kPlaying starts the completion; true when it was already under way.
    virtual bool BeginCompletion(EntityScene* /*scene*/) { return false; }
    // Unless past state 8: state kPostConversation and the rotate pieces locked.
    virtual void BeginCompletionAtConversation()
    {
        if (mCompletionState < kPostConversation)
            mCompletionState = kPostConversation;
        LockRotatePieces();
    }
    // Puts a lifted jigsaw piece down; false for an entity that is no jigsaw piece.
    virtual bool PutDownJigsawPiece(kxIEntity* /*entity*/, EntityScene* /*scene*/) { return false; }
    // Lifts a jigsaw piece; false for an entity that is no jigsaw piece.
    virtual bool PickUpJigsawPiece(kxIEntity* /*entity*/, EntityScene* /*scene*/) { return false; }
    virtual void LinkRotatePieces(EntityScene* /*scene*/, const kxCAttributeSet& /*settings*/) {}
    virtual void ReadRules(const kxCAttributeSet& /*settings*/) {}
    // No piece selected; every piece of the scene forgets its passing state.
    virtual void ResetSelections(EntityScene* /*scene*/) {}
    // The mini-game's answer to a click on the entity.
    virtual void SelectPiece(kxIEntity* /*entity*/) {}
    // The wrong-difference cross at pos in a spot-the-difference scene.
    virtual void ShowWrongDifference(const TVec2i& /*pos*/, EntityScene* /*scene*/) {}
    // Gathers, initialises and (unless keepLayout) shuffles the scene's pieces.
    virtual void SetUpSceneMiniGames(EntityScene* /*scene*/, kxCAttributeSet* /*settings*/,
                                     bool /*keepLayout*/)
    {
    }
    // A restored scene: its pieces gathered and initialised as they were saved.
    virtual void RestoreSceneMiniGames(EntityScene* /*scene*/) {}
    virtual void LockRotatePieces() {}

protected:
    int mCompletionState = kPlaying;
};

} // namespace TS50
