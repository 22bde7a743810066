#pragma once

// What the mini-game pieces share: their sounds, their sparkle, and finding a piece by name in
// the level controller's groups.

#include "game/entities/kxIEntity.h"
#include "game/entities/kxISelectableMiniGameComponent.h"

#include "core/platform/TString.h"

namespace TS50
{

class kxIEntity;

// Plays a sound effect once (group 0, in memory); nothing before the audio manager exists.
void PlayPieceSound(const char* file);
// The entity's sparkle component plays "particles/sparkle.lua"; nothing without one.
void PlayPieceSparkle(kxIEntity* entity);
// The first entity of the groups (groups in order, entities in order) whose "name" is name;
// null when there is none.
kxIEntity* FindEntityByName(const kxISelectableMiniGameComponent::PieceGroups& groups,
                            const TString& name);

// Whether every piece of class T before entity in the first group that holds it is done; false
// when no group holds entity. Entities without a T are passed over.
template <class T, class Done>
bool AreEarlierPiecesDone(const kxISelectableMiniGameComponent::PieceGroups& groups,
                          const kxIEntity* entity, Done done)
{
    for (const auto& group : groups)
    {
        bool allDone = true;
        for (kxIEntity* member : group)
        {
            if (member == entity)
                return allDone;
            T* piece = nullptr;
            if (GetComponent(member, piece) && !done(*piece))
                allDone = false;
        }
    }
    return false;
}

} // namespace TS50
