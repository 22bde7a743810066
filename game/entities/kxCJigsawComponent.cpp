/*
 * Runs a jigsaw piece through its life. InitLua records home from the sprite's scene position, and
 * Init decides whether the piece starts at home or lends its picture to its anchor. PickUp and
 * Drop then move the piece between the pointer, home and the anchor. Placed pieces sit on sprite
 * layer 0, and the others on layer 1. The flags from SetRules decide whether a group must be done
 * in order and whether a wrong drop undoes every placed piece.
 */
#include "game/entities/kxCJigsawComponent.h"

#include "game/entities/MiniGamePieces.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/GameRandom.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"

namespace TS50
{

namespace
{

bool IsStartPlace(const kxIEntity* entity)
{
    // Any name containing "-start" counts as a start place, wherever that text appears.
    return FindSubstring(GetEntityName(entity), "-start") >= 0;
}

void SetSpriteLayer(kxCSpriteComponent* sprite, int layer)
{
    if (sprite && sprite->sprite)
        sprite->sprite->SetLayer(layer);
}

} // namespace

void kxCJigsawComponent::InitLua(kxCAttributeSet* /*levelSettings*/)
{
    kxCSpriteComponent* sprite = OwnerSprite();
    if (sprite)
    {
        homeX = sprite->position.x;
        homeY = sprite->position.y;
    }
    SetSpriteLayer(sprite, 1);
    kxCAttributeComponent* attributes = nullptr;
    if (IsStartPlace(GetOwner()) && GetComponent(GetOwner(), attributes))
    {
        attributes->AddBoolAttribute("unLinked", true);
        attributes->SetBoolAttribute("unLinked", true);
    }
}

void kxCJigsawComponent::Init()
{
    kxCMinigameSparkleComponent* sparkle = nullptr;
    // The sparkle component is taken off the owner and deleted, so a start place never sparkles.
    if (IsStartPlace(GetOwner()) && GetComponent(GetOwner(), sparkle))
        delete GetOwner()->RemoveComponent(kxCMinigameSparkleComponent::StaticTypeId());
    // Within 5 of home on each axis, the piece counts as home. Otherwise the anchor shows its
    // picture until PickUp takes it back.
    if (IsNearHome(5, 5))
        SetSpriteLayer(OwnerSprite(), 1);
    else
        SwapImageWithAnchor();
}

void kxCJigsawComponent::Save(TString& text)
{
    text += TString::Format("%d,%d,%d\n", scatterX, scatterY, placed ? 1 : 0);
    SaveHome(text);
}

bool kxCJigsawComponent::Load(TString& text)
{
    // Parses a copy and writes the text and fields back only when every line was read, so a failed
    // load leaves text as it was.
    TString rest = text;
    int x = 0;
    int y = 0;
    TString placedLine;
    if (!TakeInt(",", rest, x) || !TakeInt(",", rest, y) || !TakeLine(rest, placedLine))
    {
        LogBadSaveLines("kxCJigsawComponent", "lacks its \"x,y,placed\" line");
        return false;
    }
    if (!LoadHome(rest))
        return false;
    text = rest;
    scatterX = x;
    scatterY = y;
    // Any placed value other than "1" reads as not placed. "120,45,1" gives a scatter position of
    // 120,45 with placed true.
    placed = placedLine == "1";
    return true;
}

kxIComponent* kxCJigsawComponent::Clone(kxIEntity* newOwner)
{
    // The clone starts with default state, and nothing of this piece is copied.
    return new kxCJigsawComponent(newOwner);
}

void kxCJigsawComponent::SetRules(const unsigned char rules[5])
{
    // Only rules[0] and rules[2] matter here; for example, {1,0,1,0,0} gives 1|2|4 = 7.
    ruleFlags = (rules[0] ? kRuleOrdered | kRulePostDrop : 0) | (rules[2] ? kRuleFullReset : 0);
}

bool kxCJigsawComponent::SwapImageWithAnchor()
{
    if (!anchor)
        return false;
    kxCSpriteComponent* own = OwnerSprite();
    kxCSpriteComponent* other = nullptr;
    if (own && own->sprite && GetComponent(anchor, other))
        own->sprite->SwapTextures(std::dynamic_pointer_cast<kxCSpriteCV>(other->sprite));
    // Returns true whenever there is an anchor, even when a missing sprite meant the pictures were
    // not swapped.
    return true;
}

void kxCJigsawComponent::MoveToAnchor()
{
    kxCSpriteComponent* own = OwnerSprite();
    kxCSpriteComponent* other = nullptr;
    if (own && GetComponent(anchor, other))
        own->MoveTo(other->position);
}

bool kxCJigsawComponent::PickUp()
{
    SwapImageWithAnchor();
    // Leaving the scene and joining it again puts the piece on top of its layer.
    if (kxCSpriteComponent* sprite = OwnerSprite())
    {
        sprite->Hide();
        sprite->Show();
    }
    return true;
}

bool kxCJigsawComponent::MayBePlaced(const PieceGroups& groups) const
{
    if (!(ruleFlags & kRuleOrdered))
        return true;
    return AreEarlierPiecesDone<kxCJigsawComponent>(
        groups, GetOwner(), [](const kxCJigsawComponent& piece) { return piece.placed; });
}

void kxCJigsawComponent::Drop(PieceGroups& groups, int toleranceX, int toleranceY)
{
    if (MayBePlaced(groups) && IsNearHome(toleranceX, toleranceY))
    {
        PlayPieceSound("audio/sfx/fit.ogg");
        SnapHome();
        // Layer 0 puts a fitted piece below the unplaced pieces on layer 1.
        SetSpriteLayer(OwnerSprite(), 0);
        PlayPieceSparkle(GetOwner());
        placed = true;
        return;
    }
    PlayPieceSound("audio/sfx/fail.ogg");
    // The piece goes back onto its anchor only when it has one.
    if (SwapImageWithAnchor())
        MoveToAnchor();
    placed = false;
    if (ruleFlags & kRuleFullReset)
        ResetAllPieces(groups);
}

void kxCJigsawComponent::ResetAllPieces(PieceGroups& groups)
{
    // Walks each group from its last piece back to its first. Entities without a jigsaw component,
    // and pieces not placed, are skipped.
    for (const auto& group : groups)
        for (auto it = group.rbegin(); it != group.rend(); ++it)
        {
            kxCJigsawComponent* piece = nullptr;
            if (!GetComponent(*it, piece) || !piece->placed)
                continue;
            piece->placed = false;
            if (piece->SwapImageWithAnchor())
                piece->MoveToAnchor();
        }
}

void kxCJigsawComponent::Solve()
{
    // A piece away from home has lent its picture to its anchor, so it takes the picture back
    // before snapping home.
    if (!IsNearHome(5, 5))
        SwapImageWithAnchor();
    SnapHome();
}

void kxCJigsawComponent::Scatter(kxCAttributeSet* levelSettings)
{
    if (!levelSettings)
        return;
    int originX = levelSettings->GetInt("stackOriginX", 0);
    int originY = levelSettings->GetInt("stackOriginY", 0);
    int rangeX = levelSettings->GetInt("xRange", 0);
    int rangeY = levelSettings->GetInt("yRange", 0);
    if (rangeX == 0 || rangeY == 0)
        return;
    kxIPlatform* platform = kxCPlatformCV::Instance();
    for (int* value : {&originX, &originY, &rangeX, &rangeY})
        platform->ScaleCoordinate(*value);
    // Both ranges are checked again after scaling, because scaling can bring a small range down to
    // zero, which the modulo below cannot take.
    if (rangeX == 0 || rangeY == 0)
        return;
    // In 64 bits, so a negative range draws within its size rather than overflowing.
    const int64_t drawX = NextRandom();
    const int64_t drawY = NextRandom();
    // For a draw of 1234, a range of 200 and an origin of 100, scatterX is 1234 % 200 + 100 = 134.
    scatterX = static_cast<int>(drawX % rangeX + originX);
    scatterY = static_cast<int>(drawY % rangeY + originY);
    if (kxCSpriteComponent* sprite = OwnerSprite())
        sprite->MoveTo({scatterX, scatterY});
}

} // namespace TS50
