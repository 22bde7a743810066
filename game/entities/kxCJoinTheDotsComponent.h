#pragma once

// A dot to join ("JTD-"): the dots of a group are clicked in group order, each correct one
// uncovering its part of the drawing by hiding its mask entity ("MASK " + the dot's name after
// its first "-"). A dot out of order blinks for two seconds (tip reset) or unjoins every dot
// (full reset).

#include "game/entities/kxISelectableMiniGameComponent.h"

namespace TS50
{

class kxCJoinTheDotsComponent : public kxISelectableMiniGameComponent
{
    KX_COMPONENT_TYPE(kxCJoinTheDotsComponent)

public:
    enum : int
    {
        kRuleFullReset = 1,
        kRuleTipReset = 2,
        // The mask reveal: a joined dot vanishes with its mask and blinks with it.
        kRuleMaskReveal = 4,
    };
    static constexpr int kBlinkMs = 2000;
    // The dot shows and hides in turns of this many milliseconds while it blinks.
    static constexpr int kBlinkTurnMs = 256;

    using kxISelectableMiniGameComponent::kxISelectableMiniGameComponent;

    // The blink countdown; the dot ends shown.
    void Update(int ms) override;
    // The home lines, then joined as 0 or 1.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    kxIComponent* Clone(kxIEntity* newOwner) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }
    void SetRules(const unsigned char rules[5]) override;
    bool IsSolved() override { return joined; }
    void Solve() override { joined = true; }
    void RefreshState() override {}
    // Joins the dot when it is next in its group's order; otherwise blinks it or resets all.
    bool Select(PieceGroups& groups, kxIEntity* currentSelection, int toleranceX,
                int toleranceY) override;

    // Finds the mask among the scene's entities; keeps the old one when there is none.
    void FindMask(const std::vector<kxIEntity*>& sceneEntities);
    // Hides the mask (and, with mask reveal, the dot).
    void Reveal();
    // Every dot before this one in its group is joined; false when the dot is in no group.
    bool IsNextInOrder(const PieceGroups& groups) const;
    static bool AnyBlinking(const PieceGroups& groups);
    // Unjoins every dot of the groups and shows it (and its mask, with mask reveal) again.
    static void ResetAll(PieceGroups& groups);

    bool joined = false;
    int blinkTime = 0;
    kxIEntity* mask = nullptr;

private:
    void ShowBlink(bool show);
};

} // namespace TS50
