/*
 * Keeps the process-wide particle manager, made by Instance on first use and removed by
 * DeleteInstance. It hands sprite creation to the platform wrapper.
 */
#include "game/framework/kxCParticleManager.h"

#include "game/framework/kxIParticleSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

kxCParticleManager* gParticleManager = nullptr;

kxCParticleManager* kxCParticleManager::Instance()
{
    // After DeleteInstance, the next call makes a new manager.
    if (!gParticleManager)
        gParticleManager = new kxCParticleManager;
    return gParticleManager;
}

void kxCParticleManager::DeleteInstance()
{
    delete gParticleManager;
    gParticleManager = nullptr;
}

std::shared_ptr<kxIParticleSprite> kxCParticleManager::CreateParticleSprite(const TString& fxFile)
{
    return kxCPlatformCV::CreateParticleSprite(fxFile);
}

} // namespace TS50
