/*
 * Holds the shared piece helpers: a one-shot sound that is skipped until the audio manager exists,
 * a sparkle on entities that have the component, and a linear search for a piece by name.
 */
#include "game/entities/MiniGamePieces.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxIAudioManager.h"

namespace TS50
{

void PlayPieceSound(const char* file)
{
    if (gAudioManager)
        gAudioManager->Play(file, false, false, 0);
}

void PlayPieceSparkle(kxIEntity* entity)
{
    kxCMinigameSparkleComponent* sparkle = nullptr;
    if (GetComponent(entity, sparkle))
        sparkle->Play("particles/sparkle.lua");
}

kxIEntity* FindEntityByName(const kxISelectableMiniGameComponent::PieceGroups& groups,
                            const TString& name)
{
    // The loops return on the first match, so a name that repeats across groups resolves to its
    // earliest group.
    for (const auto& group : groups)
        for (kxIEntity* entity : group)
            if (GetEntityName(entity) == name)
                return entity;
    return nullptr;
}

} // namespace TS50
