#pragma once

// An area to spot ("DIF-"): areas come in pairs, one in each picture (DIF-lamp-a, DIF-lamp-b);
// finding either marks both with a circle ("diff/circle.xml").

#include "game/entities/kxISelectableMiniGameComponent.h"

#include <memory>

namespace TS50
{

class kxIAnimatingSprite;

class kxCSpotTheDiffComponent : public kxISelectableMiniGameComponent
{
    KX_COMPONENT_TYPE(kxCSpotTheDiffComponent)

public:
    using kxISelectableMiniGameComponent::kxISelectableMiniGameComponent;
    // Takes the circle out of the scene.
    ~kxCSpotTheDiffComponent() override;

    // A fresh level clears found; a restored one keeps the found flag it read.
    void Init() override;
    // found as 0 or 1.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    kxIComponent* Clone(kxIEntity* newOwner) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }
    bool IsSolved() override { return found; }
    void Solve() override;
    void RefreshState() override;
    // Marks this area and its partner found; true in every case, so the level controller
    // refreshes its count of differences.
    bool Select(PieceGroups& groups, kxIEntity* currentSelection, int toleranceX,
                int toleranceY) override;

    // The circle at the area, made once.
    void ShowMarker();
    // The owner's "name" with its last character swapped: 'a' for 'b' and any other for 'a'.
    TString PartnerName() const;

    bool found = false;
    // The found flag came from a saved level.
    bool loaded = false;
    std::shared_ptr<kxIAnimatingSprite> marker;
};

} // namespace TS50
