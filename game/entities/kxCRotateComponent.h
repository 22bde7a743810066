#pragma once

// A rotating piece ("ROT-"): each click turns it one step further, animated at one turn a
// second; home is step 0. A linked partner turns one step back with it, which is what makes the
// puzzle a puzzle.

#include "game/entities/kxISelectableMiniGameComponent.h"

#include <vector>

namespace TS50
{

class kxCRotateComponent : public kxISelectableMiniGameComponent
{
    KX_COMPONENT_TYPE(kxCRotateComponent)

public:
    static constexpr int kDefaultSteps = 4;
    // One turn a second, in radians per millisecond.
    static constexpr float kTurnSpeed = 0.0062831854f;
    // Scramble gives up after this many rounds: a partner whose step count or start step
    // rules out both pieces leaving home together would otherwise keep it turning for ever.
    static constexpr int kMaxScrambleRounds = 64;

    using kxISelectableMiniGameComponent::kxISelectableMiniGameComponent;

    // "steps" from the level settings; fewer than 2 (or none) give 4.
    void InitLua(kxCAttributeSet* levelSettings) override;
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // Stands at the loaded step at once.
    void PostLoad() override { ShowStep(true); }
    // A fresh piece: 4 steps, at home, no partner, unlocked.
    kxIComponent* Clone(kxIEntity* newOwner) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }
    bool IsSolved() override { return step == 0; }
    // Turns back home.
    void Solve() override;
    void RefreshState() override {}
    // One step on, the partner one step back, with the fit sound. Never keeps the selection.
    bool Select(PieceGroups& groups, kxIEntity* currentSelection, int toleranceX,
                int toleranceY) override;

    // Turns the piece (and its partner) at once by random rounds until both are off home.
    void Scramble();
    // Shows the current step: at once, or by turning the short way there.
    void ShowStep(bool instant);
    // Makes partner turn back with this piece; a piece is never its own partner.
    void LinkTo(kxCRotateComponent* partner);
    // Links each rotate piece among entities to the next and the last to the first; a lone
    // piece stays unlinked.
    static void LinkInRing(const std::vector<kxIEntity*>& entities);

    int steps = kDefaultSteps;
    int step = 0;
    kxCRotateComponent* linkedPiece = nullptr;
    bool locked = false;

private:
    int StepCount() const { return steps < 2 ? kDefaultSteps : steps; }
    void StepForward() { step = (step + 1) % StepCount(); }
    void StepBack() { step = step <= 0 ? StepCount() - 1 : step - 1; }
    float StepAngle() const;
    // The partner; a link to itself (set by hand) counts as none.
    kxCRotateComponent* Partner() const { return linkedPiece == this ? nullptr : linkedPiece; }
    bool PairIsOffHome() const { return step != 0 && (!Partner() || Partner()->step != 0); }
};

} // namespace TS50
