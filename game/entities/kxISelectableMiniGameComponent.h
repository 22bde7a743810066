#pragma once

// A mini-game piece that the player chooses by clicking it.

#include "game/entities/kxIBoomerangComponent.h"

#include <vector>

namespace TS50
{

class kxIEntity;

class kxISelectableMiniGameComponent : public kxIBoomerangComponent
{
public:
    using PieceGroups = std::vector<std::vector<kxIEntity*>>;

    using kxIBoomerangComponent::kxIBoomerangComponent;

    // Forgets the piece's passing state when its scene is entered.
    virtual void RefreshState() = 0;
    // The piece's answer to a click; true when the click was taken.
    virtual bool Select(PieceGroups& groups, kxIEntity* currentSelection, int toleranceX,
                        int toleranceY) = 0;
};

} // namespace TS50
