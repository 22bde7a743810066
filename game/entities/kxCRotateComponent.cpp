/*
 * Runs a rotating mini-game piece whose state is one step number, with step 0 as home. The angle
 * is that step's share of a full turn. Select turns the piece one step forward and its linked
 * partner one step back, animated through the sprite's target angle. Scramble does the same
 * instantly for random counts until the pair is off home. InitLua reads the step count from the
 * level settings, and Save and Load keep only step.
 */
#include "game/entities/kxCRotateComponent.h"

#include "game/entities/MiniGamePieces.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "core/platform/Log.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxISprite.h"

namespace TS50
{

void kxCRotateComponent::InitLua(kxCAttributeSet* levelSettings)
{
    // A missing settings set reads as 0 and so falls to the default below.
    steps = levelSettings ? levelSettings->GetInt("steps", 0) : 0;
    // One step or fewer could never leave home; the level gets the usual four.
    if (steps < 2)
        steps = kDefaultSteps;
}

void kxCRotateComponent::Save(TString& text)
{
    text += TString::Format("%d\n", step);
}

bool kxCRotateComponent::Load(TString& text)
{
    int loaded = 0;
    TString rest = text;
    // Parses a copy, so text is consumed only on success. A negative step is rejected and leaves
    // step as it was.
    if (!TakeInt("\n", rest, loaded) || loaded < 0)
    {
        LogBadSaveLines("kxCRotateComponent", "lacks its step line or holds a negative step");
        return false;
    }
    text = rest;
    step = loaded;
    return true;
}

kxIComponent* kxCRotateComponent::Clone(kxIEntity* newOwner)
{
    return new kxCRotateComponent(newOwner);
}

float kxCRotateComponent::StepAngle() const
{
    // With StepCount() at 4 and step 3, the angle is 2π / 4 × 3 = 3π/2.
    return kxCSpriteComponent::kTwoPi / static_cast<float>(StepCount()) * static_cast<float>(step);
}

void kxCRotateComponent::ShowStep(bool instant)
{
    kxCSpriteComponent* sprite = OwnerSprite();
    if (!sprite)
        return;
    // Sets both the current and the target angle and rotates the sprite directly, so nothing
    // animates; during a scramble the pieces jump.
    if (instant)
    {
        sprite->angle = sprite->targetAngle = StepAngle();
        if (sprite->sprite)
            sprite->sprite->SetRotation(sprite->angle);
        return;
    }
    // Only the target changes; the sprite turns toward it at kTurnSpeed in the direction
    // ChooseTurnDirection picks.
    sprite->targetAngle = StepAngle();
    sprite->turnSpeed = kTurnSpeed;
    sprite->ChooseTurnDirection();
}

bool kxCRotateComponent::Select(PieceGroups& /*groups*/, kxIEntity* /*currentSelection*/,
                                int /*toleranceX*/, int /*toleranceY*/)
{
    // A locked piece ignores clicks. Like every outcome here, it returns false, so the selection
    // is never kept.
    if (locked)
        return false;
    StepForward();
    ShowStep(false);
    if (kxCRotateComponent* partner = Partner())
    {
        partner->StepBack();
        partner->ShowStep(false);
    }
    PlayPieceSound("audio/sfx/fit.ogg");
    return false;
}

void kxCRotateComponent::Solve()
{
    // Only this piece returns home; its partner is left at its current step.
    step = 0;
    ShowStep(false);
}

void kxCRotateComponent::Scramble()
{
    for (int round = 0; round < kMaxScrambleRounds; ++round)
    {
        // Each round applies 0 to 63 paired turns; a count of 0 leaves both pieces unchanged for
        // that round.
        const uint32_t count = NextRandom() & 63u;
        for (uint32_t i = 0; i < count; ++i)
        {
            StepForward();
            ShowStep(true);
            if (kxCRotateComponent* partner = Partner())
            {
                partner->StepBack();
                partner->ShowStep(true);
            }
        }
        if (PairIsOffHome())
            return;
    }
    // Reached only when every round left the pair at home; the pieces stay at their last step.
    DebugLog(TString::Format("Rotate piece \"%s\": no scramble takes it and its partner off "
                             "home; left at step %d",
                             GetEntityName(GetOwner()).CStr(), step));
}

void kxCRotateComponent::LinkTo(kxCRotateComponent* partner)
{
    // Turning a piece one step on and the same piece one step back leaves it where it was:
    // a self-linked piece could never be scrambled nor solved.
    linkedPiece = partner == this ? nullptr : partner;
}

void kxCRotateComponent::LinkInRing(const std::vector<kxIEntity*>& entities)
{
    std::vector<kxCRotateComponent*> pieces;
    for (kxIEntity* entity : entities)
    {
        kxCRotateComponent* piece = nullptr;
        if (GetComponent(entity, piece))
            pieces.push_back(piece);
    }
    // Links each piece to the next, and the last back to the first: A→B, B→C, C→A. A single piece
    // would link to itself, which LinkTo turns into no partner. An empty list skips the loop, so
    // there is no modulo by zero.
    for (size_t i = 0; i < pieces.size(); ++i)
        pieces[i]->LinkTo(pieces[(i + 1) % pieces.size()]);
}

} // namespace TS50
