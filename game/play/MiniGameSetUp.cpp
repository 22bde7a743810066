/*
 * Prepares the mini-game pieces of a scene, working on the piece groups held by the level
 * controller. PrepareScene collects the scene's six groups, raises TOP- sprites, ties jigsaw
 * pieces to their start places and links join-the-dots masks. A fresh set-up then records flipsaw
 * homes, shuffles them, clears join-the-dots and pairs flags, places the jigsaw pieces, scrambles
 * the rotate pieces and hands out the controller's rules. Both paths end with InitAllPieces, and
 * every per-family pass goes through ForEachPiece, so it touches only the group that FamilyGroup
 * picks. Homes must be recorded before the shuffle, and anchors set before the jigsaw pieces are
 * placed.
 */
#include "game/play/MiniGameSetUp.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCFlipsawComponent.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxISprite.h"
#include "game/play/kxCHOGLevelController.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace TS50
{

namespace
{

// Number of times ShuffleFlipsawPass runs in a fresh set-up.
constexpr int kFlipsawPasses = 32;
constexpr int kTopLayer = 1;

// Calls fn with the T of every piece of T's family group that has one.
template <class T, class Fn> void ForEachPiece(PieceGroups& groups, Fn fn)
{
    // Only the first qualifying group is visited; pieces of the same family in later groups are
    // left untouched.
    std::vector<kxIEntity*>* group = FamilyGroup<T>(groups);
    if (!group)
        return;
    for (kxIEntity* entity : *group)
    {
        T* piece = nullptr;
        // The group was chosen by its first entity alone, so each entity is checked again and one
        // without a T is skipped.
        if (GetComponent(entity, piece))
            fn(*piece, entity);
    }
}

template <class T> void InitPieces(PieceGroups& groups)
{
    ForEachPiece<T>(groups, [](T& piece, kxIEntity*) { piece.Init(); });
}

void Remove(std::vector<kxIEntity*>& list, kxIEntity* entity)
{
    // Erase-remove drops every occurrence of entity, not just the first; an absent entity leaves
    // the list unchanged.
    list.erase(std::remove(list.begin(), list.end(), entity), list.end());
}

bool IsSolved(kxIEntity* entity)
{
    kxCFlipsawComponent* piece = nullptr;
    // An entity without a flipsaw component counts as not solved.
    return GetComponent(entity, piece) && piece->IsSolved();
}

bool Contains(const TString& text, const char* part)
{
    // A case-sensitive substring test anywhere in the name, so "XTOP-1" matches "TOP-" as well.
    return std::strstr(text.CStr(), part) != nullptr;
}

// The start place's name without its last '-' part: "JIG-a1-start" gives "JIG-a1".
TString BaseName(const TString& startName)
{
    const std::string name = startName.CStr();
    // A name with several dashes loses only the part after the last one; with no dash the whole
    // name is dropped.
    const size_t dash = name.rfind('-');
    return TString(name.substr(0, dash == std::string::npos ? 0 : dash).c_str());
}

} // namespace

void CollectSceneGroups(const EntityScene& scene, PieceGroups& groups)
{
    scene.CollectRotateGroup(groups);
    scene.CollectPairsGroup(groups);
    scene.CollectSpotTheDiffGroup(groups);
    scene.CollectJigsawGroup(groups);
    scene.CollectJoinTheDotsGroup(groups);
    scene.CollectFlipsawGroup(groups);
}

bool HasMiniGamePieces(const PieceGroups& groups)
{
    // Groups from every scene collected so far count, so a scene without pieces still answers true
    // when an earlier scene had some.
    return std::any_of(groups.begin(), groups.end(),
                       [](const auto& group) { return !group.empty(); });
}

void ShowTopLayers(const PieceGroups& groups, const EntityScene& scene)
{
    // When no group holds any piece, TOP- sprites keep whatever layer they had.
    if (!HasMiniGamePieces(groups))
        return;
    for (kxIEntity* entity : scene.entities)
    {
        kxCSpriteComponent* sprite = nullptr;
        // Entities without a sprite component, or whose component has no sprite, are passed over.
        if (Contains(GetEntityName(entity), "TOP-") && GetComponent(entity, sprite) &&
            sprite->sprite)
            sprite->sprite->SetLayer(kTopLayer);
    }
}

void AnchorJigsawPieces(PieceGroups& groups, const std::vector<kxIEntity*>& sceneEntities)
{
    std::vector<kxIEntity*>* group = FamilyGroup<kxCJigsawComponent>(groups);
    if (!group)
        return;
    // One matching pass per piece: the anchors come out the same each time, but the pictures of
    // a piece lying home are exchanged once a pass, as the level files expect.
    for (size_t pass = 0; pass < group->size(); ++pass)
    {
        for (kxIEntity* start : sceneEntities)
        {
            const TString startName = GetEntityName(start);
            // The test matches "-start" anywhere in the name, and BaseName cuts at the last dash,
            // so "J-start-b" yields the base "J-start".
            if (!Contains(startName, "-start"))
                continue;
            const TString base = BaseName(startName);
            for (kxIEntity* entity : *group)
            {
                kxCJigsawComponent* piece = nullptr;
                // The piece's name must equal the base exactly; when several start places share a
                // base, the last one in scene order keeps the anchor.
                if (!GetComponent(entity, piece) || !(GetEntityName(entity) == base))
                    continue;
                piece->anchor = start;
                if (piece->IsNearHome(5, 5))
                    piece->SwapImageWithAnchor();
            }
        }
    }
}

void LinkJoinTheDots(PieceGroups& groups, const std::vector<kxIEntity*>& sceneEntities)
{
    ForEachPiece<kxCJoinTheDotsComponent>(groups, [&](kxCJoinTheDotsComponent& piece, kxIEntity*)
                                          { piece.FindMask(sceneEntities); });
}

void RecordFlipsawHomes(PieceGroups& groups)
{
    ForEachPiece<kxCFlipsawComponent>(groups,
                                      [](kxCFlipsawComponent& piece, kxIEntity* entity)
                                      {
                                          kxCSpriteComponent* sprite = nullptr;
                                          if (!GetComponent(entity, sprite))
                                              return;
                                          // The home is the sprite position before any shuffle; a
                                          // piece without a sprite component keeps the home it
                                          // already had.
                                          piece.homeX = sprite->position.x;
                                          piece.homeY = sprite->position.y;
                                      });
}

void ShuffleFlipsawPass(PieceGroups& groups)
{
    const std::vector<kxIEntity*>* group = FamilyGroup<kxCFlipsawComponent>(groups);
    if (!group)
        return;
    std::vector<kxIEntity*> done;
    // A working copy, so removals never disturb the loop over the group itself.
    std::vector<kxIEntity*> remaining = *group;
    for (kxIEntity* entity : *group)
    {
        if (std::find(done.begin(), done.end(), entity) != done.end())
            continue;
        Remove(remaining, entity);
        // Trace with A, B, C: A takes C as partner, then B finds nothing remaining and stays put,
        // and C is skipped as done; with an odd count one piece goes unswapped each pass.
        if (remaining.empty())
            continue;
        // NextRandom modulo the remaining count gives an index in range; remaining is non-empty
        // here.
        kxIEntity* partner = remaining[NextRandom() % remaining.size()];
        kxCFlipsawComponent::SwapPieces(entity, partner, false);
        // A shuffle never hands the player a piece already home.
        if (IsSolved(entity) || IsSolved(partner))
            kxCFlipsawComponent::SwapPieces(entity, partner, false);
        // Both pieces are marked done, even when the swap was undone, so neither is picked again
        // this pass.
        done.push_back(entity);
        done.push_back(partner);
        Remove(remaining, partner);
    }
}

void UnjoinJoinTheDots(PieceGroups& groups)
{
    ForEachPiece<kxCJoinTheDotsComponent>(groups, [](kxCJoinTheDotsComponent& piece, kxIEntity*)
                                          { piece.joined = false; });
}

void ResetPairsPieces(PieceGroups& groups)
{
    ForEachPiece<kxCPairsComponent>(groups,
                                    [](kxCPairsComponent& piece, kxIEntity*)
                                    {
                                        piece.revealed = false;
                                        piece.matched = false;
                                    });
}

void PlaceJigsawPieces(PieceGroups& groups, kxCAttributeSet* levelSettings)
{
    ForEachPiece<kxCJigsawComponent>(groups,
                                     [&](kxCJigsawComponent& piece, kxIEntity*)
                                     {
                                         // anchor is set only by AnchorJigsawPieces, so this
                                         // relies on PrepareScene having run first; pieces with no
                                         // matching start place are scattered using levelSettings.
                                         if (!piece.anchor)
                                             piece.Scatter(levelSettings);
                                         else
                                             piece.MoveToAnchor();
                                     });
}

void ScrambleRotatePieces(PieceGroups& groups)
{
    ForEachPiece<kxCRotateComponent>(groups, [](kxCRotateComponent& piece, kxIEntity*)
                                     { piece.Scramble(); });
}

// The [5] is not enforced: rules arrives as a plain pointer, and the same bytes go to every piece.
void InitJoinTheDotsPieces(PieceGroups& groups, const unsigned char rules[5])
{
    ForEachPiece<kxCJoinTheDotsComponent>(groups,
                                          [&](kxCJoinTheDotsComponent& piece, kxIEntity*)
                                          {
                                              piece.Init();
                                              piece.SetRules(rules);
                                          });
}

void ApplyJigsawRules(PieceGroups& groups, const unsigned char rules[5])
{
    ForEachPiece<kxCJigsawComponent>(groups, [&](kxCJigsawComponent& piece, kxIEntity*)
                                     { piece.SetRules(rules); });
}

void InitJigsawPieces(PieceGroups& groups)
{
    InitPieces<kxCJigsawComponent>(groups);
}

void InitRotatePieces(PieceGroups& groups)
{
    InitPieces<kxCRotateComponent>(groups);
}

void InitSpotTheDiffPieces(PieceGroups& groups)
{
    InitPieces<kxCSpotTheDiffComponent>(groups);
}

void InitPairsPieces(PieceGroups& groups)
{
    InitPieces<kxCPairsComponent>(groups);
}

void LockRotatePieces(PieceGroups& groups)
{
    ForEachPiece<kxCRotateComponent>(groups, [](kxCRotateComponent& piece, kxIEntity*)
                                     { piece.locked = true; });
}

namespace
{

// Steps 1 to 4 of a set-up, shared by the fresh and the restored one.
void PrepareScene(EntityScene& scene, PieceGroups& groups)
{
    // Collecting must come first, since every later pass reads the groups; it appends, so groups
    // of earlier scenes stay in front.
    CollectSceneGroups(scene, groups);
    ShowTopLayers(groups, scene);
    // Anchors are set here so that PlaceJigsawPieces can tell anchored pieces from loose ones.
    AnchorJigsawPieces(groups, scene.entities);
    LinkJoinTheDots(groups, scene.entities);
}

// Join-the-dots pieces are initialised only by InitJoinTheDotsPieces in a fresh set-up, and
// flipsaw pieces by none of these calls.
void InitAllPieces(PieceGroups& groups)
{
    InitJigsawPieces(groups);
    InitRotatePieces(groups);
    InitSpotTheDiffPieces(groups);
    InitPairsPieces(groups);
}

} // namespace

void SetUpSceneMiniGames(EntityScene* scene, kxCHOGLevelController& controller,
                         kxCAttributeSet* levelSettings, bool keepLayout)
{
    if (!scene)
        return;
    // The groups live in the controller and grow with each scene set up, so they outlast this
    // call.
    PieceGroups& groups = controller.GetGroups();
    PrepareScene(*scene, groups);
    if (!keepLayout)
    {
        // Homes must be read before the first shuffle moves any piece.
        RecordFlipsawHomes(groups);
        for (int pass = 0; pass < kFlipsawPasses; ++pass)
            ShuffleFlipsawPass(groups);
        UnjoinJoinTheDots(groups);
        ResetPairsPieces(groups);
        PlaceJigsawPieces(groups, levelSettings);
        ScrambleRotatePieces(groups);
        // In the keepLayout path join-the-dots pieces get neither Init nor rules.
        InitJoinTheDotsPieces(groups, controller.GetRules());
        ApplyJigsawRules(groups, controller.GetRules());
    }
    // Runs in both paths, after any placement.
    InitAllPieces(groups);
}

void RestoreSceneMiniGames(EntityScene* scene, kxCHOGLevelController& controller)
{
    if (!scene)
        return;
    // Same preparation as a fresh set-up, so the groups are appended again for this scene; no
    // homes, shuffles, flags or rules are touched.
    PrepareScene(*scene, controller.GetGroups());
    InitAllPieces(controller.GetGroups());
}

} // namespace TS50
