#pragma once

// A memory card ("PRS-"): face down it is out of the scene but still clickable; two cards are
// partners when their names differ only in the last character (PRS-cup1, PRS-cup2).

#include "game/entities/kxISelectableMiniGameComponent.h"

namespace TS50
{

class kxCPairsComponent : public kxISelectableMiniGameComponent
{
    KX_COMPONENT_TYPE(kxCPairsComponent)

public:
    using kxISelectableMiniGameComponent::kxISelectableMiniGameComponent;

    // "revealed,matched" as 0 or 1.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // A fresh card, face down and unmatched.
    kxIComponent* Clone(kxIEntity* newOwner) override;
    // The card's sprite is hit even while the card lies face down.
    bool HitTest(const TVec2i& pos, int alphaThreshold) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }
    bool IsSolved() override { return matched; }
    // Face up and matched.
    void Solve() override;
    void RefreshState() override { ShowFace(revealed); }
    // Turns down an unmatched pair left face up, then turns this card up and checks for a
    // match. Never keeps the selection.
    bool Select(PieceGroups& groups, kxIEntity* currentSelection, int toleranceX,
                int toleranceY) override;

    // Face up (the sprite in the scene) or face down.
    void ShowFace(bool show);
    // Every group with two or more unmatched cards face up has its unmatched cards turned down.
    static void HideUnmatched(PieceGroups& groups);
    // Matches partners among the face-up cards of every group.
    static void CheckRevealedPairs(PieceGroups& groups);
    // Names equal but for their last character.
    static bool ArePartners(const kxIEntity* a, const kxIEntity* b);

    bool revealed = false;
    bool matched = false;
};

} // namespace TS50
