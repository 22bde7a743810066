#pragma once

// Preparing the mini-game pieces of a scene when a level is loaded. Every set-up of a scene
// appends six piece groups, one per family in a fixed order (rotate, pairs, spot the difference,
// jigsaw, join the dots, flipsaw), empty ones included, behind the groups of earlier scenes.
// A pass over a family works on the family group: the first group that is not empty and whose
// first entity has a piece of the family. So with the same kind of puzzle in two scenes every
// pass works on the first scene's group.

#include "game/entities/kxIEntity.h"

#include <vector>

namespace TS50
{

class kxCAttributeSet;
class kxCHOGLevelController;
struct EntityScene;

using PieceGroups = std::vector<std::vector<kxIEntity*>>;

// The family group of T's pieces, or null when no group qualifies.
template <class T> std::vector<kxIEntity*>* FamilyGroup(PieceGroups& groups)
{
    for (auto& group : groups)
        if (!group.empty() && !GetComponents<T>(group.front()).empty())
            return &group;
    return nullptr;
}

// The fresh set-up of one scene; keepLayout leaves every piece where it is (no homes recorded,
// no shuffles, no rules handed out).
void SetUpSceneMiniGames(EntityScene* scene, kxCHOGLevelController& controller,
                         kxCAttributeSet* levelSettings, bool keepLayout);
// A scene restored from a save: the groups, the top layers, the anchors, the masks and the
// pieces' Init, leaving places and flags as the save put them.
void RestoreSceneMiniGames(EntityScene* scene, kxCHOGLevelController& controller);

// Appends the scene's six groups.
void CollectSceneGroups(const EntityScene& scene, PieceGroups& groups);
bool HasMiniGamePieces(const PieceGroups& groups);
// While the level has pieces, every entity whose name holds "TOP-" draws on sprite layer 1.
void ShowTopLayers(const PieceGroups& groups, const EntityScene& scene);
// Ties every jigsaw piece to its start place (the entity named after it with "-start").
void AnchorJigsawPieces(PieceGroups& groups, const std::vector<kxIEntity*>& sceneEntities);
// Every join-the-dots piece finds its mask among the scene's entities.
void LinkJoinTheDots(PieceGroups& groups, const std::vector<kxIEntity*>& sceneEntities);
// Every flipsaw piece takes where it stands as its home.
void RecordFlipsawHomes(PieceGroups& groups);
// One shuffle pass over the flipsaw group: each piece is swapped with a random piece not yet
// swapped in this pass; a swap that leaves either piece home is undone.
void ShuffleFlipsawPass(PieceGroups& groups);
void UnjoinJoinTheDots(PieceGroups& groups);
void ResetPairsPieces(PieceGroups& groups);
// A piece without a start place is scattered over the level's stack area; one with a start
// place waits on it.
void PlaceJigsawPieces(PieceGroups& groups, kxCAttributeSet* levelSettings);
void ScrambleRotatePieces(PieceGroups& groups);
// Init, then the rule bytes.
void InitJoinTheDotsPieces(PieceGroups& groups, const unsigned char rules[5]);
void ApplyJigsawRules(PieceGroups& groups, const unsigned char rules[5]);
void InitJigsawPieces(PieceGroups& groups);
void InitRotatePieces(PieceGroups& groups);
void InitSpotTheDiffPieces(PieceGroups& groups);
void InitPairsPieces(PieceGroups& groups);
// Locked rotate pieces no longer turn when clicked (the level is completing).
void LockRotatePieces(PieceGroups& groups);

} // namespace TS50
