#pragma once

// The level's tutorial. For now the least form: the tutorial markers are taken out of the scene
// and no tutorial runs.

#include "game/entities/kxITutorialManager.h"

namespace TS50
{

class kxCTutorialManager : public kxITutorialManager
{
public:
    // Hides the "TUT-" entities.
    void SetUp(const std::vector<kxIEntity*>& entities) override;
};

} // namespace TS50
