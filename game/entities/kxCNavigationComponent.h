#pragma once

// A navigation arrow: clicking it leads to another level. The arrow's direction (for the cursor)
// comes from its name prefix, NAV followed by compass letters or IN; the level it leads to comes
// from the level settings and may differ per act.

#include "game/entities/kxIMouseOverComponent.h"

namespace TS50
{

class kxCNavigationComponent : public kxIMouseOverComponent
{
    KX_COMPONENT_TYPE(kxCNavigationComponent)

public:
    enum : int
    {
        kNorth = 0,
        kNorthEast = 1,
        kEast = 2,
        kSouthEast = 3,
        kSouth = 4,
        kSouthWest = 5,
        kWest = 6,
        kNorthWest = 7,
        kIn = 8,
    };

    using kxIMouseOverComponent::kxIMouseOverComponent;

    // The target from the level settings, then the direction from the name.
    void InitLua(kxCAttributeSet* levelSettings) override;
    // The target line, then the direction line.
    void Save(TString& text) override;
    bool Load(TString& text) override;
    // Copies the target; the direction starts at south again.
    kxIComponent* Clone(kxIEntity* newOwner) override;
    bool IsClickable(const TVec2i& /*pos*/) override { return true; }

    // target := the setting named by the owner's name after its first "-"; when that is empty
    // and the key holds another "-", the setting named by the key after that "-".
    void ReadTarget(kxCAttributeSet* levelSettings);
    // The direction from the letters between "NAV" and the name's first "-"; letters that name
    // no direction leave it as it was.
    void ReadDirection();
    // The level the arrow leads to in act: a target written base-<n>ACT<level>-... leads to
    // base-ACT<level> in act n, and to base in any act it does not name (or names with X).
    TString GetTargetLevel(int act) const;

    int direction = kSouth;
    TString target;
};

} // namespace TS50
