#pragma once

// A jigsaw piece ("JIG-"): lifted with one click, it follows the pointer and is put down with
// the next. Near home it fits; elsewhere it falls back to its start place, the anchor entity
// named after it with "-start", which shows the piece's picture while the piece waits there.

#include "game/entities/kxIBoomerangComponent.h"

#include <vector>

namespace TS50
{

class kxCJigsawComponent : public kxIBoomerangComponent
{
    KX_COMPONENT_TYPE(kxCJigsawComponent)

public:
    using PieceGroups = std::vector<std::vector<kxIEntity*>>;

    enum : int
    {
        // Pieces of a group must be placed in group order.
        kRuleOrdered = 1,
        // The level controller runs its post-drop step.
        kRulePostDrop = 2,
        // A wrong drop sends every placed piece back.
        kRuleFullReset = 4,
    };

    using kxIBoomerangComponent::kxIBoomerangComponent;

    // Home is where the scene put the piece; a start place is never shown on entering.
    void InitLua(kxCAttributeSet* levelSettings) override;
    // A start place loses its sparkle; a piece away from home lends its picture to its anchor.
    void Init() override;
    // "scatterX,scatterY,placed", then the home lines.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    kxIComponent* Clone(kxIEntity* newOwner) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return !IsNearHome(5, 5); }
    void SetRules(const unsigned char rules[5]) override;
    void Solve() override;

    // Takes the picture back from the anchor and lifts the piece above every other sprite.
    bool PickUp();
    // Fits the piece when it may be placed and lies within the tolerances of home; otherwise it
    // goes back to its start place (and, with full reset, so does every placed piece).
    void Drop(PieceGroups& groups, int toleranceX, int toleranceY);
    // Exchanges the pictures of the piece and its anchor; false without an anchor.
    bool SwapImageWithAnchor();
    // Moves the piece onto its anchor.
    void MoveToAnchor();
    // Places the piece at random in the level's stack area ("stackOriginX", "stackOriginY",
    // "xRange", "yRange"); nothing without both ranges.
    void Scatter(kxCAttributeSet* levelSettings);
    // Without the ordered rule always; with it, when every earlier piece of its group is placed.
    bool MayBePlaced(const PieceGroups& groups) const;
    // Every placed piece of the groups goes back to its start place.
    static void ResetAllPieces(PieceGroups& groups);

    bool placed = false;
    kxIEntity* anchor = nullptr;
    int scatterX = 0;
    int scatterY = 0;
};

} // namespace TS50
