/*
 * Runs the memory-card mini-game. Each card holds a revealed flag and a matched flag. Select first
 * turns down a wrong pair left face up in any group, then turns this card up and runs the pair
 * check over every group. The check marks partners as matched and plays sparkles and sounds. Face
 * state is shown only by showing or hiding the owner's sprite, and RefreshState reapplies it. Save
 * and Load keep both flags on one comma-separated line.
 */
#include "game/entities/kxCPairsComponent.h"

#include "game/entities/MiniGamePieces.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxISprite.h"

#include <vector>

namespace TS50
{

namespace
{

// The pairs check over one group: the first face-up unmatched card is compared with each later
// one; partners become matched. With sounds, turning up the first card fits and a wrong
// partner fails; a match always sounds. Answers how many face-up unmatched cards it met.
size_t CheckGroup(const std::vector<kxIEntity*>& group, bool sounds)
{
    // Holds the face-up unmatched cards met so far, in group order. Only the front one is compared
    // with later cards.
    std::vector<kxCPairsComponent*> listed;
    for (kxIEntity* entity : group)
    {
        kxCPairsComponent* card = nullptr;
        if (!GetComponent(entity, card) || !card->revealed || card->matched)
            continue;
        if (listed.empty())
        {
            if (sounds)
                PlayPieceSound("audio/sfx/fit.ogg");
        }
        else if (kxCPairsComponent* first = listed.front();
                 kxCPairsComponent::ArePartners(first->GetOwner(), entity))
        {
            // With cup1 and cup2 both face up, the first met is the front one. The second matches
            // it, so both become matched and the return value is 2.
            first->matched = card->matched = true;
            PlayPieceSparkle(first->GetOwner());
            PlayPieceSparkle(entity);
            PlayPieceSound("audio/sfx/find.ogg");
        }
        else if (sounds)
        {
            PlayPieceSound("audio/sfx/fail.ogg");
        }
        listed.push_back(card);
    }
    return listed.size();
}

} // namespace

void kxCPairsComponent::Save(TString& text)
{
    text += TString::Format("%d,%d\n", revealed ? 1 : 0, matched ? 1 : 0);
}

bool kxCPairsComponent::Load(TString& text)
{
    // Parses a copy, so text is consumed only when both numbers are read; on failure it is left
    // unchanged. Any value other than 1 reads as false.
    TString rest = text;
    int shown = 0;
    int found = 0;
    if (!TakeInt(",", rest, shown) || !TakeInt("\n", rest, found))
    {
        LogBadSaveLines("kxCPairsComponent", "lacks its \"revealed,matched\" line");
        return false;
    }
    text = rest;
    revealed = shown == 1;
    matched = found == 1;
    return true;
}

kxIComponent* kxCPairsComponent::Clone(kxIEntity* newOwner)
{
    return new kxCPairsComponent(newOwner);
}

bool kxCPairsComponent::HitTest(const TVec2i& pos, int alphaThreshold)
{
    kxCSpriteComponent* sprite = OwnerSprite();
    // Tests the card's own sprite pixels, so a face-down card, whose sprite is out of the scene,
    // can still be clicked.
    return sprite && sprite->sprite && sprite->sprite->HitTest(pos, alphaThreshold, true) &&
           IsClickable(pos);
}

void kxCPairsComponent::ShowFace(bool show)
{
    revealed = show;
    if (kxCSpriteComponent* sprite = OwnerSprite())
    {
        if (show)
            sprite->Show();
        else
            sprite->Hide();
    }
}

void kxCPairsComponent::Solve()
{
    matched = true;
    ShowFace(true);
}

bool kxCPairsComponent::ArePartners(const kxIEntity* a, const kxIEntity* b)
{
    TString nameA = GetEntityName(a);
    TString nameB = GetEntityName(b);
    if (nameA.IsEmpty() || nameB.IsEmpty())
        return false;
    // Drops the last character of each name: "PRS-cup1" and "PRS-cup2" both become "PRS-cup". An
    // empty name has no last character, so it partners nothing.
    nameA.Erase(nameA.Length() - 1, 1);
    nameB.Erase(nameB.Length() - 1, 1);
    return nameA == nameB;
}

void kxCPairsComponent::HideUnmatched(PieceGroups& groups)
{
    for (const auto& group : groups)
    {
        // Runs the check silently, so partners already face up become matched before the
        // turn-down. A count under 2 means at most one card is up, and it stays up to wait for its
        // partner. With cup1 and ball1 up, the count is 2 and neither matches, so both turn down.
        if (CheckGroup(group, false) < 2)
            continue;
        for (kxIEntity* entity : group)
        {
            kxCPairsComponent* card = nullptr;
            if (GetComponent(entity, card) && !card->matched)
                card->ShowFace(false);
        }
    }
}

void kxCPairsComponent::CheckRevealedPairs(PieceGroups& groups)
{
    for (const auto& group : groups)
        CheckGroup(group, true);
}

bool kxCPairsComponent::Select(PieceGroups& groups, kxIEntity* /*currentSelection*/,
                               int /*toleranceX*/, int /*toleranceY*/)
{
    // Runs before the reveal, so a wrong pair is turned down when the next card is clicked.
    // Clicking one of that pair turns it down and then back up here.
    HideUnmatched(groups);
    // A card already face up, either matched or waiting for its partner, does nothing more on a
    // click.
    if (revealed)
        return false;
    ShowFace(true);
    CheckRevealedPairs(groups);
    return false;
}

} // namespace TS50
