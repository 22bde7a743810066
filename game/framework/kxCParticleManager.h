#pragma once

// Where game code makes particle sprites. It keeps none of them.

#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class kxIParticleSprite;

class kxCParticleManager
{
public:
    // Made on first use.
    static kxCParticleManager* Instance();
    // The game's shutdown.
    static void DeleteInstance();

    std::shared_ptr<kxIParticleSprite> CreateParticleSprite(const TString& fxFile);
};

extern kxCParticleManager* gParticleManager;

} // namespace TS50
